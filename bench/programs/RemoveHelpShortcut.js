// The scripted peer of RemoveHelpShortcut.exe, run by cscript from where the program lies
// (root\d1\d2\d3\d4\): the help link deleted, then its Help folder and the product folder,
// each only when it holds nothing.
var shell = WScript.CreateObject("WScript.Shell");
var files = WScript.CreateObject("Scripting.FileSystemObject");

var root = WScript.ScriptFullName;
for (var level = 0; level < 5; ++level) root = files.GetParentFolderName(root);

// The attribute's value: the text between the two quotes after its name, "" when absent.
function attribute(text, name) {
    var at = text.indexOf(name);
    if (at < 0) return "";
    var open = text.indexOf('"', at);
    var close = open < 0 ? -1 : text.indexOf('"', open + 1);
    return close < 0 ? "" : text.substring(open + 1, close);
}

var release = root + "\\commonfiles\\globalsettings\\relinfo.xml";
var text = "";
if (files.FileExists(release) && files.GetFile(release).Size > 0)
    text = files.OpenTextFile(release, 1).ReadAll();
var folder = attribute(text, "startMenuFolderName");
var revision = attribute(text, "startMenuShortcutAppendRevision");

var product = shell.SpecialFolders("AllUsersPrograms") + "\\" + folder;
var help = product + "\\Help";
var link = help + "\\TALVO Help " + revision + ".lnk";
if (files.FileExists(link)) files.DeleteFile(link);

// DeleteFolder takes a folder with everything in it: look first, and leave any folder that
// holds a file or a folder.
function removeIfEmpty(path) {
    if (!files.FolderExists(path)) return false;
    var listed = files.GetFolder(path);
    if (listed.Files.Count > 0 || listed.SubFolders.Count > 0) return false;
    files.DeleteFolder(path);
    return true;
}
if (removeIfEmpty(help) && folder != "") removeIfEmpty(product);
