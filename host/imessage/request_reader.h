#pragma once

#include <QByteArray>
#include <optional>

namespace tarvo::host {

// Collects the bytes of one request as they arrive: the head up to its blank line, then the body
// up to Content-Length, never more than the cap in all.
class RequestReader {
public:
    static constexpr qsizetype maxRequestBytes = 64 * 1024;

    // Adds arriving bytes (those beyond the cap are dropped).
    void append(const char* data, qsizetype size);

    // The head and the announced body have arrived, or the cap was reached.
    bool isComplete() const;
    // The client waits for "100 Continue" before sending the body, and it was not sent yet.
    bool wantsContinue() const;
    void markContinueSent() { continueSent_ = true; }
    // Bytes arrived beyond what the request announced, or past the cap.
    bool hasExcess() const { return excess_; }

    const QByteArray& bytes() const { return bytes_; }
    bool isEmpty() const { return bytes_.isEmpty(); }

private:
    void scanHead();

    QByteArray bytes_;
    qsizetype headEnd_ = -1; // offset just past the blank line
    qsizetype contentLength_ = 0;
    bool expectsContinue_ = false;
    bool continueSent_ = false;
    bool excess_ = false;
};

} // namespace tarvo::host
