#include "request_reader.h"

#include <QList>
#include <algorithm>
#include <limits>

namespace tarvo::host {

namespace {

struct BlankLine {
    qsizetype lineBreak = -1; // the line feed ending the head's last line
    qsizetype end = -1;       // just past the blank line
};

// The first blank line at or after `from`, where a line ends in CRLF or a bare LF.
BlankLine findBlankLine(const QByteArray& bytes, qsizetype from) {
    for (qsizetype i = bytes.indexOf('\n', from); i >= 0; i = bytes.indexOf('\n', i + 1)) {
        if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
            return {i, i + 2};
        if (i + 2 < bytes.size() && bytes[i + 1] == '\r' && bytes[i + 2] == '\n')
            return {i, i + 3};
    }
    return {};
}

} // namespace

void RequestReader::append(const char* data, qsizetype size) {
    const qsizetype room = maxRequestBytes - bytes_.size();
    if (size > room) {
        excess_ = true;
        size = room;
    }
    const qsizetype before = bytes_.size();
    bytes_.append(data, size);
    if (headEnd_ < 0) {
        // Look again from just before the new bytes: the blank line may straddle two reads.
        const BlankLine blank = findBlankLine(bytes_, before > 2 ? before - 2 : 0);
        if (blank.end >= 0) {
            headEnd_ = blank.end;
            scanHead(blank.lineBreak);
        }
    }
    if (headEnd_ >= 0 && fault_ == Fault::None && bytes_.size() > headEnd_ + contentLength_)
        excess_ = true;
}

void RequestReader::scanHead(qsizetype headSize) {
    const QList<QByteArray> lines = bytes_.left(headSize).split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length")
            takeLength(value);
        else if (name == "expect")
            expectsContinue_ = value.toLower() == "100-continue";
    }
    if (fault_ != Fault::None || !announced_)
        return;
    // Decided before any of the body is read: a cut body would be answered as if it were whole.
    if (*announced_ > maxRequestBytes - headEnd_)
        fault_ = Fault::TooLarge;
    else
        contentLength_ = qsizetype(*announced_);
}

void RequestReader::takeLength(const QByteArray& value) {
    const bool digits = !value.isEmpty() && std::all_of(value.begin(), value.end(), [](char c) {
        return c >= '0' && c <= '9';
    });
    if (!digits) {
        fault_ = Fault::BadLength;
        return;
    }
    bool ok = false;
    const qint64 parsed = value.toLongLong(&ok);
    const qint64 length = ok ? parsed : std::numeric_limits<qint64>::max();
    if (announced_ && *announced_ != length)
        fault_ = Fault::BadLength;
    announced_ = length;
}

bool RequestReader::isComplete() const {
    if (fault_ != Fault::None || bytes_.size() >= maxRequestBytes)
        return true;
    return headEnd_ >= 0 && bytes_.size() >= headEnd_ + contentLength_;
}

bool RequestReader::wantsContinue() const {
    return expectsContinue_ && !continueSent_ && headEnd_ >= 0 && !isComplete();
}

} // namespace tarvo::host
