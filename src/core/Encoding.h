#pragma once
// Text arrives as 8-bit strings: mostly UTF-8, sometimes the 8-bit (Latin-1) text of an older file.
// A writer whose file has an 8-bit encoding classifies each text once, as a whole: a text that is
// well-formed UTF-8 throughout is converted character by character, any other is already 8-bit
// and keeps its bytes. Judging a whole text rather than each sequence keeps an 8-bit text whose
// bytes happen to look like a UTF-8 sequence ("Ã©") from being half converted.
#include <cstddef>
#include <optional>
#include <string_view>

namespace molvar {

enum class TextKind { Ascii, Utf8, EightBit };

// Ascii when no byte is 0x80 or above, Utf8 when the text is well-formed UTF-8, else EightBit.
TextKind ClassifyText(std::string_view text);
// Length of the well-formed UTF-8 sequence at the start of `s`, 0 when its first byte does not
// begin one (an ASCII byte, a continuation byte, an overlong form, a surrogate, a truncated end).
std::size_t Utf8SequenceLength(std::string_view s);
// The character of the sequence at the start of `s`, whose length Utf8SequenceLength gave.
char32_t Utf8Character(std::string_view s, std::size_t length);
// The Windows-1252 byte of a character, none for a character the code page lacks (the C1
// controls U+0080..U+009F among them: the code page puts printable characters there).
std::optional<unsigned char> Windows1252Byte(char32_t c);

}  // namespace molvar
