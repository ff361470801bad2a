// The size-query convention of the library's text operations: asked without a buffer
// (capacity 0) an operation gives the capacity its text needs, the length + 1; given a smaller
// or negative capacity it gives that again and writes nothing; given that much or more it
// gives 0 and writes the text with its terminator, and nothing past it.
#pragma once

#include <climits>
#include <vector>

#include "testbed.h"

// A buffer full of a mark, so that a write where none is due shows.
class MarkedBuffer {
public:
    explicit MarkedBuffer(std::size_t size) : text_(size + 1, TEXT('#')) { text_.back() = 0; }
    WCHAR* text() { return text_.data(); }
    WCHAR at(std::size_t index) const { return text_.at(index); }
    bool Untouched() const {
        return WideString(text_.data()) == WideString(text_.size() - 1, TEXT('#'));
    }

private:
    std::vector<WCHAR> text_;
};

// The forms of the convention: whether the capacity is signed (a negative one is then too
// small), and what a fill too small leaves: nothing written, or the empty text (the first
// unit emptied, nothing else written) when the capacity is not 0.
struct SizeQueryForm {
    bool signedCapacity = true;
    bool tooSmallEmpties = false;
};

// Calls operation(buffer, capacity) at capacities below, at and above the text's need, and
// negative where the capacity is signed, each time with a fresh marked buffer.
template <class Operation>
void ExpectSizeQuery(Operation operation, const WideString& text, SizeQueryForm form = {}) {
    const int needed = static_cast<int>(text.size()) + 1;
    const std::size_t room = text.size() + 8;
    EXPECT_EQ(operation(nullptr, 0), needed);
    for (int capacity : {INT_MIN, -1, 0, 1, needed - 1}) {
        if (capacity >= needed || (capacity < 0 && !form.signedCapacity)) continue;
        SCOPED_TRACE(capacity);
        MarkedBuffer buffer(room);
        EXPECT_EQ(operation(buffer.text(), capacity), needed);
        if (form.tooSmallEmpties && capacity > 0) {
            EXPECT_EQ(buffer.at(0), 0);
            buffer.text()[0] = TEXT('#');
        }
        EXPECT_TRUE(buffer.Untouched()) << testbed::Narrow(buffer.text());
    }
    for (int capacity : {needed, needed + 1, static_cast<int>(room)}) {
        SCOPED_TRACE(capacity);
        MarkedBuffer buffer(room);
        EXPECT_EQ(operation(buffer.text(), capacity), 0);
        EXPECT_EQ(WideString(buffer.text()), text);
        EXPECT_EQ(buffer.at(static_cast<std::size_t>(needed)), TEXT('#'));  // nothing past it
    }
}
