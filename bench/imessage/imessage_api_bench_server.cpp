// Serves the iMessage API on 127.0.0.1 for load tests:
//   imessage_api_bench_server <db> <port> <password> [<messages> <chats> [<typed-every>]]
// With a message count, first writes a fixture of that size at <db> (every <typed-every>-th
// message stored only as a typed-stream body). Prints the port, then serves until stopped.

#include "imessage/apple_script_runner.h"
#include "imessage/imessage_api_server.h"
#include "imessage/imessage_sender.h"
#include "imessage/imessage_store.h"
#include "support/messages_fixture.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr,
                     "usage: %s <db> <port> <password> [<messages> <chats> [<typed-every>]]\n",
                     argv[0]);
        return 2;
    }
    if (args.size() >= 6) {
        tarvo::testing::MessagesFixture fixture(args[1]);
        fixture.fillBulk(args[4].toLongLong(), args[5].toInt(),
                         args.size() >= 7 ? args[6].toInt() : 0);
    }
    tarvo::host::IMessageStore store(args[1]);
    tarvo::host::IMessageSender sender(std::make_shared<tarvo::host::OsascriptRunner>());
    tarvo::host::IMessageApiServer server(sender, store, args[3]);
    if (!server.start(quint16(args[2].toUInt()))) {
        std::fprintf(stderr, "could not listen: %s\n", qPrintable(server.errorString()));
        return 1;
    }
    std::printf("%u\n", unsigned(server.port()));
    std::fflush(stdout);
    return app.exec();
}
