/*
 * Turns firmware text into one HexRecord per call to next() and computes record checksums. The
 * steps of next() share the cursor pos_, which only moves forward. Damage inside a record has no
 * outcome of its own: the caller must look at complete and trailingText.
 */
#include "firmware/hex_record_reader.h"

#include <algorithm>
#include <utility>

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Between the fields of a record: never a line end, so a field cannot take
// its digits from the line below a line cut short.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

} // namespace

HexRecordReader::HexRecordReader(QByteArray text, HexReadPolicy policy)
    : text_(std::move(text)), policy_(policy)
{
}

// Counts only the line ends since the last call, so numbering a whole file costs one pass.
// Positions must not go backwards between calls.
int HexRecordReader::lineAt(qsizetype position)
{
    line_ += int(std::count(text_.cbegin() + linesCountedTo_, text_.cbegin() + position, '\n'));
    linesCountedTo_ = position;
    return line_;
}

// On success the cursor stands just past the colon. On NoColon it stays on the stray character, so
// another call fails the same way.
bool HexRecordReader::findColon(Outcome &failure, HexRecord &record)
{
    const qsizetype size = text_.size();
    while (pos_ < size && IsSpace(text_[pos_]))
        ++pos_;
    if (pos_ >= size) {
        failure = Outcome::InputEnded;
        return false;
    }
    if (text_[pos_] != ':') {
        record.line = lineAt(pos_);
        failure = Outcome::NoColon;
        return false;
    }
    ++pos_;
    return true;
}

// Stops before the line feed and leaves it to findColon. A carriage return counts as space, so
// CRLF lines are not marked.
void HexRecordReader::markTrailingText(HexRecord &record)
{
    const qsizetype size = text_.size();
    while (pos_ < size && text_[pos_] != '\n') {
        if (!IsSpace(text_[pos_]))
            record.trailingText = true;
        ++pos_;
    }
}

// Clears `complete` but never sets it, so one flag gathers the result of all fields. With two
// digits wanted, "1G" gives 1, clears the flag and leaves the G unread.
unsigned HexRecordReader::readField(int maxDigits, bool &complete)
{
    const qsizetype size = text_.size();
    while (pos_ < size && IsBlank(text_[pos_]))
        ++pos_;
    unsigned value = 0;
    int digits = 0;
    for (; digits < maxDigits && pos_ < size; ++digits) {
        const int d = HexDigit(text_[pos_]);
        if (d < 0)
            break;
        value = value << 4 | unsigned(d);
        ++pos_;
    }
    if (digits < maxDigits)
        complete = false;
    return value;
}

HexRecordReader::Outcome HexRecordReader::next(HexRecord &record)
{
    Outcome failure = Outcome::InputEnded;
    record.data.clear();
    record.checksum = 0;
    record.trailingText = false;
    record.complete = false;
    if (!findColon(failure, record))
        return failure;
    record.line = lineAt(pos_ - 1);
    record.complete = true;
    record.length = uint8_t(readField(2, record.complete));
    record.address = uint16_t(readField(4, record.complete));
    record.type = uint8_t(readField(2, record.complete));

    // By low nibble 0x90 and 0x11 are in spec (0 and 1) and 0x0F is not; by whole value all three
    // are out.
    const bool outOfSpec = policy_.outOfSpecByLowNibble ? (record.type & 0x0F) > 5
                                                        : record.type > 5;
    if (outOfSpec && !policy_.skipOutOfSpec)
        return Outcome::OutOfSpec;

    // At most 255 bytes. On a line cut short the missing ones read as 0, with `complete` cleared.
    record.data.resize(record.length);
    for (int i = 0; i < record.length; ++i)
        record.data[i] = char(readField(2, record.complete));
    record.checksum = uint8_t(readField(2, record.complete));
    markTrailingText(record);
    return outOfSpec ? Outcome::Skipped : Outcome::Record;
}

bool HexChecksumHolds(const HexRecord &record)
{
    return record.complete && record.data.size() == record.length
        && HexChecksum(record.length, record.address, record.type, record.data) == record.checksum;
}

// For length 03, address 0030, type 00 and data 02 33 7A the sum is E2 and the result 1E. A sum
// whose low byte is 0 gives 0x100, which the cast turns into 00.
uint8_t HexChecksum(uint8_t length, uint16_t address, uint8_t type, const QByteArray &data)
{
    unsigned sum = length + (address >> 8) + (address & 0xFF) + type;
    for (char c : data)
        sum += uint8_t(c);
    return uint8_t(0x100 - (sum & 0xFF));
}
