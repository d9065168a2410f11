// SPDX-License-Identifier: MIT
#include "data/field_reader.h"

#include "console/failure.h"

namespace kofferix {

namespace {
// Splits a data stream into fields and builds records that the same reader can take back. Every
// look at the stream goes through one peek that hides NUL bytes and reports Ctrl-Z as the end, so
// the byte taken after a peek is the byte that was seen. A field that opens with a double quote
// runs to the next one; other fields are collected up to a comma or carriage return and trimmed
// afterwards. The end mark is -1, which no byte value from 0 to 255 can equal.
constexpr int kEndOfData = -1;
constexpr int kNul = 0x00;
constexpr int kCtrlZ = 0x1A;
constexpr int kQuote = '"';
constexpr int kComma = ',';
constexpr int kCarriageReturn = '\r';
constexpr int kLineFeed = '\n';
constexpr int kSpace = ' ';

// The next byte of the data without taking it, NUL bytes dropped; kEndOfData at the end of the file
// or at a Ctrl-Z, which is never taken.
int peekData(TextInput& input) {
    for (;;) {
        const int byte = input.peek();
        if (byte == kNul) {
            input.get();
            continue;
        }
        return byte == kCtrlZ ? kEndOfData : byte;
    }
}

void append(std::string& text, int byte) {
    // Tested before adding: 32767 bytes fit and the next one raises. Blanks and tabs that an
    // unquoted field loses later count too.
    if (text.size() >= kMaxFieldLength) raise(error::kOutOfStringSpace);
    text += static_cast<char>(byte);
}

// Takes a carriage return and a line feed that directly follows it.
void takeLineEnd(TextInput& input) {
    input.get();
    // Peeking past NUL bytes keeps a pair together even with a NUL between; a carriage return
    // alone is also a full line end.
    if (peekData(input) == kLineFeed) input.get();
}

std::string readQuoted(TextInput& input, FieldTrace& trace) {
    std::string value;
    for (int byte = peekData(input); byte != kEndOfData; byte = peekData(input)) {
        input.get();
        if (byte == kQuote) {
            // A doubled quote is no escape here: "a""b" gives a, then b as the next field.
            int next = peekData(input);
            while (next == kSpace) {
                input.get();
                next = peekData(input);
            }
            if (next == kComma) {
                input.get();
                trace.end = FieldTrace::End::comma;
            } else if (next == kCarriageReturn) {
                takeLineEnd(input);
                trace.end = FieldTrace::End::lineEnd;
            } else if (next != kEndOfData) {
                // The byte stays in the stream for the next call to start on.
                trace.end = FieldTrace::End::nextField;
            }
            return value;
        }
        if (byte == kCarriageReturn || byte == kLineFeed) trace.crossedLineEnd = true;
        append(value, byte);
    }
    // No closing quote came: the value is all the rest of the data, and the trace keeps its
    // initial endOfData.
    return value;
}

std::string readUnquoted(TextInput& input, FieldTrace& trace) {
    std::string collected;
    for (int byte = peekData(input); byte != kEndOfData; byte = peekData(input)) {
        if (byte == kComma) {
            // Taking the comma puts the next call on the following field, so a,,b yields an empty
            // text in the middle.
            input.get();
            trace.end = FieldTrace::End::comma;
            break;
        }
        if (byte == kCarriageReturn) {
            takeLineEnd(input);
            trace.end = FieldTrace::End::lineEnd;
            break;
        }
        input.get();
        if (byte == kLineFeed) {
            // Line feeds end no field: they are dropped, with a carriage return right after them.
            trace.crossedLineEnd = true;
            while (peekData(input) == kLineFeed)
                input.get();
            // This carriage return does not end the field: AB, line feed, carriage return, CD
            // reads as ABCD.
            if (peekData(input) == kCarriageReturn) input.get();
            continue;
        }
        append(collected, byte);
    }
    const std::size_t start = collected.find_first_not_of(" \t");
    if (start == std::string::npos) return {};
    // A quote can still come first here when a tab or line feed stood before it. The value is what
    // lies between the quotes; text after the closing one is dropped, and without a closing one
    // the rest is taken.
    if (collected[start] == kQuote) {
        const std::size_t close = collected.find('"', start + 1);
        return collected.substr(start + 1,
                                close == std::string::npos ? std::string::npos : close - start - 1);
    }
    // Only blanks are cut at the end, so a trailing tab stays. The byte at start is no blank, so
    // end is never before it.
    const std::size_t end = collected.find_last_not_of(' ');
    return collected.substr(start, end + 1 - start);
}
}  // namespace

std::string readField(TextInput& input) {
    FieldTrace ignored;
    return readField(input, ignored);
}

std::string readField(TextInput& input, FieldTrace& trace) {
    // Cleared so that a trace used again carries nothing over from the previous field.
    trace = {};
    int byte = peekData(input);
    while (byte == kSpace) {
        input.get();
        byte = peekData(input);
    }
    if (byte == kEndOfData) raise(error::kInputPastEnd);
    trace.begin = input.position();
    if (byte == kQuote) {
        input.get();
        trace.quoted = true;
        return readQuoted(input, trace);
    }
    return readUnquoted(input, trace);
}

bool atEndOfData(TextInput& input) {
    return peekData(input) == kEndOfData;
}

std::optional<std::size_t> dataAfterEnd(std::string_view stream) {
    const std::size_t end = stream.find(static_cast<char>(kCtrlZ));
    if (end == std::string_view::npos) return std::nullopt;
    // The search may start on the Ctrl-Z itself, as that byte is in the skipped set. For A,
    // Ctrl-Z, CR, LF, B the result is 4.
    const std::size_t after = stream.find_first_not_of(std::string_view{" \r\n\x1A"}, end);
    if (after == std::string_view::npos) return std::nullopt;
    return after;
}

std::string writableValue(std::string_view value) {
    std::string stored;
    stored.reserve(value.size());
    for (const char byte : value) {
        // A quote inside would close the value on reading, so 3" becomes 3'; a Ctrl-Z would end
        // the whole file there.
        if (byte == kQuote) {
            stored += '\'';
        } else if (byte != kNul && byte != kCtrlZ) {
            stored += byte;
        }
    }
    return stored;
}

std::string quotedRecord(std::initializer_list<std::string_view> values) {
    std::string record;
    for (const std::string_view value : values) {
        // After the first value the record holds at least its two quotes, so an empty first value
        // still gets its comma.
        if (!record.empty()) record += ',';
        record += '"';
        record += writableValue(value);
        record += '"';
    }
    return record;
}

}  // namespace kofferix
