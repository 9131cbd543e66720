#pragma once

#include <QByteArray>
#include <optional>

namespace tarvo::host {

// Collects the bytes of one request as they arrive: the head up to its blank line, then the body
// up to Content-Length, never more than the cap in all. Lines of the head may end in CRLF or in a
// bare LF, so a client that sends bare line feeds is answered at once, not at the read deadline.
class RequestReader {
public:
    static constexpr qsizetype maxRequestBytes = 64 * 1024;

    // What the head alone shows to be unservable: answered at once, the body left unread.
    enum class Fault {
        None,
        BadLength, // Content-Length is not a decimal number, or two of them disagree
        TooLarge,  // the head and the announced body exceed maxRequestBytes
    };

    // Adds arriving bytes (those beyond the cap are dropped).
    void append(const char* data, qsizetype size);

    // The head and the announced body have arrived, the cap was reached, or the head has a fault.
    bool isComplete() const;
    Fault fault() const { return fault_; }
    // The client waits for "100 Continue" before sending the body, and it was not sent yet.
    bool wantsContinue() const;
    void markContinueSent() { continueSent_ = true; }
    // Bytes arrived beyond what the request announced, or past the cap.
    bool hasExcess() const { return excess_; }

    const QByteArray& bytes() const { return bytes_; }
    bool isEmpty() const { return bytes_.isEmpty(); }

private:
    void scanHead(qsizetype headSize);
    void takeLength(const QByteArray& value);

    QByteArray bytes_;
    qsizetype headEnd_ = -1;          // offset just past the blank line
    std::optional<qint64> announced_; // Content-Length as sent
    qsizetype contentLength_ = 0;
    bool expectsContinue_ = false;
    bool continueSent_ = false;
    bool excess_ = false;
    Fault fault_ = Fault::None;
};

} // namespace tarvo::host
