// The scripted peer of AddHelpShortcut.exe, run by cscript from where the program lies
// (root\d1\d2\d3\d4\): the folder name and revision from the installation's relinfo.xml, the
// help link under the all-users Programs folder, its product and Help folders made first.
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
if (!files.FolderExists(product)) files.CreateFolder(product);
if (!files.FolderExists(help)) files.CreateFolder(help);

var viewer = root + "\\commonfiles\\help\\HelpViewer\\";
var link = shell.CreateShortcut(help + "\\TALVO Help " + revision + ".lnk");
link.TargetPath = '"' + viewer + 'TALVOHelpViewer.exe"';
link.WorkingDirectory = "%HOMEDRIVE%%HOMEPATH%";
link.Description = "TALVO Help";
link.IconLocation = viewer + "Graphics\\TALVO.ico,0";
link.WindowStyle = 1;
link.Save();
