#include "request_reader.h"

#include <QList>

namespace tarvo::host {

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
        const qsizetype from = before > 3 ? before - 3 : 0;
        const qsizetype blank = bytes_.indexOf("\r\n\r\n", from);
        if (blank >= 0) {
            headEnd_ = blank + 4;
            scanHead();
        }
    }
    if (headEnd_ >= 0 && bytes_.size() > headEnd_ + contentLength_)
        excess_ = true;
}

void RequestReader::scanHead() {
    const QList<QByteArray> lines = bytes_.left(headEnd_ - 4).split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length") {
            bool ok = false;
            const qint64 length = value.toLongLong(&ok);
            contentLength_ =
                ok && length > 0 ? qsizetype(qMin<qint64>(length, maxRequestBytes)) : 0;
        } else if (name == "expect") {
            expectsContinue_ = value.toLower() == "100-continue";
        }
    }
}

bool RequestReader::isComplete() const {
    if (bytes_.size() >= maxRequestBytes)
        return true;
    return headEnd_ >= 0 && bytes_.size() >= headEnd_ + contentLength_;
}

bool RequestReader::wantsContinue() const {
    return expectsContinue_ && !continueSent_ && headEnd_ >= 0 && !isComplete();
}

} // namespace tarvo::host
