#include "InstallSupportProgramInterface/owned_text.h"

OwnedString JoinTexts(std::initializer_list<TextPiece> pieces) {
    std::size_t total = 0;
    for (const TextPiece& piece : pieces) total += piece.view.size();
    // One more for the terminator, so no pieces give an empty text.
    OwnedString joined(AllocateString(total + 1));
    WCHAR* end = joined.get();
    for (const TextPiece& piece : pieces) {
        WideTraits::copy(end, piece.view.data(), piece.view.size());
        end += piece.view.size();
    }
    *end = 0;
    return joined;
}
