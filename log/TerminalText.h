#pragma once

// What the companion prints for a person comes partly from files (routes, descriptions, track
// names, file names), and a control character or escape sequence in them would act on the
// runner's terminal. Every message goes through a stream that shows them instead: ESC as ^[,
// any other C0 control but the line break and tab as ^X, DEL as ^?, and a C1 control (U+0080 to
// U+009F, or such a byte on its own) as \x9B.

#include <array>
#include <ostream>
#include <streambuf>

class EscapingBuffer : public std::streambuf {
  public:
    // keepsLineEnds: a CR right before a line break goes through, for a CSV's CRLF lines; any
    // other CR is still shown as ^M, as it could write over a line.
    explicit EscapingBuffer(std::streambuf& target, bool keepsLineEnds = false)
        : target_(target), keepsLineEnds_(keepsLineEnds) {}

  protected:
    int_type overflow(int_type character) override;
    int sync() override;

  private:
    bool Put(std::string_view text);
    bool PutEscapedC1(unsigned char byte);
    bool PutHeld();

    std::streambuf& target_;
    bool isAfterC2_ = false; // a 0xC2 lead byte held back: it may start a C1 control
    int continuations_ = 0;  // continuation bytes still due to the last lead byte
    bool keepsLineEnds_ = false;
    bool isAfterCr_ = false; // a CR held back: it may end a line
};

// An ostream that writes through an EscapingBuffer to `target`.
class EscapingStream : public std::ostream {
  public:
    explicit EscapingStream(std::ostream& target, bool keepsLineEnds = false)
        : std::ostream(nullptr), buffer_(*target.rdbuf(), keepsLineEnds) {
        rdbuf(&buffer_);
    }

  private:
    EscapingBuffer buffer_;
};
