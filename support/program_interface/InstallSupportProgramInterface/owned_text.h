// Texts the library takes for its own work, each handed out in its owner: a join of texts
// whose number the compiler knows, a text by the size-query convention, the program's path.
// The program's path is defined in program_path.cpp, beside the public lookups of the path
// (program_path.h), which deliver the same text.
#pragma once

#include <cstddef>
#include <initializer_list>

#include "InstallSupportProgramInterface/holders.h"
#include "InstallSupportProgramInterface/text.h"

// One text of a join: a view, or a terminated text of which null adds nothing, as in
// JoinStrings.
struct TextPiece {
    TextPiece(WideView text) : view(text) {}
    TextPiece(const WCHAR* text) : view(text ? WideView(text) : WideView()) {}
    TextPiece(const OwnedString& text) : TextPiece(text.get()) {}

    WideView view;
};

// A new buffer holding the pieces one after another: JoinTexts({root, TEXT("\\name")}).
OwnedString JoinTexts(std::initializer_list<TextPiece> pieces);

// How many fills a text gets before it counts as one that does not settle.
inline constexpr int kSizeQueryFills = 4;

// Where a text's size query begins, and how many fills it gets.
struct SizeQuery {
    // The first fill's capacity, without a query; 0: the query gives it. A text that nearly
    // always fits a known room (a path in MAX_PATH + 1) is spared a call so.
    int firstCapacity = 0;
    // 1: one fill only, so that a text changed since it was measured gives none.
    int fills = kSizeQueryFills;
};

// A text by the size-query convention, buffer-and-capacity form: fill(nullptr, 0) is the
// query, which gives the capacity needed (characters with the terminator); fill(buffer,
// capacity) gives 0 when it filled the buffer, else the capacity needed now. The text goes
// into a new buffer of the capacity the query gave (of one character for a query of 0), or of
// query.firstCapacity; while a fill reports another capacity than the buffer's, the text
// changed since it was measured and is asked for again with that one. Null when it has not
// settled after query.fills fills, when a fill reports the buffer's own capacity and so cannot
// be filled at all, or when a capacity below 0 comes back: a text cut short or unterminated
// is never handed on.
template <class Fill>
OwnedString TakeText(Fill fill, SizeQuery query = {}) {
    int capacity = query.firstCapacity > 0 ? query.firstCapacity : fill(nullptr, 0);
    for (int fills = 0; fills < query.fills && capacity >= 0; ++fills) {
        OwnedString text(AllocateString(static_cast<std::size_t>(capacity)));
        const int reported = fill(text.get(), capacity);
        if (reported == 0) return text;
        if (reported == capacity) break;
        capacity = reported;
    }
    return OwnedString();
}

// A fill for TakeText from a platform call that counts as GetFullPathNameW,
// GetFinalPathNameByHandleW, GetEnvironmentVariableW and GetModuleFileNameW do: call(buffer,
// capacity) gives the text's length, without the terminator, when the buffer held it, else
// the capacity needed, with it (GetModuleFileNameW: the buffer's own, the text cut), and 0
// when it fails. A call that gives 0 gives no text: the empty text is none to these callers.
template <class Call>
auto FillByLength(Call call) {
    return [call](WCHAR* buffer, int capacity) {
        const DWORD length = call(buffer, static_cast<DWORD>(capacity));
        if (length == 0) return -1;
        return buffer && length < static_cast<DWORD>(capacity) ? 0 : static_cast<int>(length);
    };
}

// The same in the buffer-reference form of the release information lookups: lookup(nullptr)
// is the query, and lookup(&buffer) fills the buffer the pointer designates and gives the
// capacity needed once more, which is the buffer's own when the value did not change. A
// capacity that is not positive is none a value can have: no text.
inline OwnedString TakeTextByReference(int (*lookup)(WCHAR**)) {
    return TakeText([lookup](WCHAR* buffer, int capacity) {
        const int needed = buffer ? lookup(&buffer) : lookup(nullptr);
        if (needed <= 0) return -1;
        return buffer && needed == capacity ? 0 : needed;
    });
}

// The running program's full path as GetModuleFileNameW gives it, or null when the platform
// cannot give it whole: a failed call, or one that filled the buffer and so cut the path. A
// cut path names some other file, and a root taken from it some other folder.
OwnedString TakeProgramPath();
// The installation root GetInstallRoot gives, from one request for the program's path (the
// size query and the fill would make two), or null when the path cannot be had.
OwnedString TakeProgramInstallRoot();
