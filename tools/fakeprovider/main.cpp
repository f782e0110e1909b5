// tavo-fakeprovider: runs the stand-in masking provider until it is stopped.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include "tools/fakeprovider/fake_provider.h"

// Brings up the fake provider on a loopback port taken from the options, prints its address and
// then serves from the Qt event loop until the process ends.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Stand-in masking provider on 127.0.0.1"));
    parser.addHelpOption();
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port to listen on (0: any)."), QStringLiteral("port"),
                                  QStringLiteral("8089"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("Account user to accept (default: any)."),
                                  QStringLiteral("user"));
    const QCommandLineOption password(QStringLiteral("password"), QStringLiteral("Account password to accept."),
                                      QStringLiteral("password"));
    parser.addOptions({port, user, password});
    parser.process(app);

    tavo::fakeprovider::FakeProvider provider;
    // Without --user the value is empty, which setAccount takes as any account.
    provider.setAccount(parser.value(user), parser.value(password));
    if (!provider.start(static_cast<quint16>(parser.value(port).toUInt()))) {
        QTextStream(stderr) << "cannot listen on 127.0.0.1:" << parser.value(port) << '\n';
        return 1;
    }
    // The address comes from the provider and not from the option, because port 0 lets the system
    // choose. Qt::endl also flushes, so a script reading the pipe gets it before exec blocks.
    QTextStream(stdout) << "fake masking provider at " << provider.baseUrl() << Qt::endl;
    return app.exec();
}
