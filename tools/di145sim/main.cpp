// di145sim: a DATAQ DI-145 unit on a pseudo-terminal, for running and
// testing the driver without the hardware. See --help.

#include "Di145Simulator.h"
#include "Waveform.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>

#include <csignal>
#include <unistd.h>

namespace {
// Read end first, write end second. It lives at file scope because a signal handler takes no
// context argument and has to find the write end by itself.
int signalPipe[2] = {-1, -1};

// Runs in signal context, where only async-signal-safe calls such as write() are allowed; no Qt
// call, allocation or logging belongs here. The byte sent is the signal number, which the notifier
// in watchSignals() reads back.
void onSignal(int number)
{
    const char byte = char(number);
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

// Signals only wake the event loop; the work happens there.
void watchSignals(Di145Simulator* simulator)
{
    // The handlers are installed only after the pipe exists, so onSignal() has a valid descriptor
    // to write to. If the pipe cannot be made, the signals keep the handling they had.
    if (::pipe(signalPipe) != 0) {
        return;
    }
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, simulator);
    QObject::connect(notifier, &QSocketNotifier::activated, simulator, [simulator] {
        char number = 0;
        // Takes one signal per activation. Bytes still in the pipe keep it readable, so the
        // notifier fires again for the next one.
        if (::read(signalPipe[0], &number, 1) != 1) {
            return;
        }
        if (number == SIGUSR1) {
            simulator->control(QStringLiteral("garbage 256"));
        } else if (number == SIGUSR2) {
            simulator->control(QStringLiteral("unplug 1000"));
        } else {
            // Leaving through the event loop lets main() return and the simulator's destructor
            // take the link down, which a plain death by signal would not do.
            simulator->control(QStringLiteral("quit"));
        }
    });
    for (int number : {SIGUSR1, SIGUSR2, SIGTERM, SIGINT, SIGHUP}) {
        std::signal(number, onSignal);
    }
}

// Runs control commands from standard input, one per line. The text is collected in pending
// because a read may end in the middle of a line: "unpl" waits there until "ug 500" and a newline
// have come.
void watchStandardInput(Di145Simulator* simulator)
{
    auto* notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, simulator);
    auto* pending = new QByteArray;
    QObject::connect(notifier, &QSocketNotifier::activated, simulator, [=] {
        char bytes[256];
        const ssize_t count = ::read(STDIN_FILENO, bytes, sizeof bytes);
        if (count <= 0) {
            // At end of input the descriptor stays readable, so an enabled notifier would fire
            // without pause.
            notifier->setEnabled(false); // end of input: keep running
            return;
        }
        pending->append(bytes, count);
        for (qsizetype end = pending->indexOf('\n'); end >= 0; end = pending->indexOf('\n')) {
            const QString line = QString::fromUtf8(pending->left(end)).trimmed();
            pending->remove(0, end + 1);
            if (!line.isEmpty() && !simulator->control(line)) {
                QTextStream(stderr) << "di145sim: unknown command: " << line << Qt::endl;
            }
        }
    });
}

// Sets one timer per entry, so "5000:unplug 1000;20000:quit" unplugs after 5 s for 1 s and quits
// at 20 s. False means an entry lacks its colon or a whole number before it. The command text is
// not checked here, and what control() returns for it when the time comes is ignored. An empty
// plan is valid and sets nothing.
bool schedule(Di145Simulator* simulator, const QString& plan)
{
    for (const QString& entry : plan.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype colon = entry.indexOf(QLatin1Char(':'));
        bool ok = false;
        const int at = entry.left(colon).trimmed().toInt(&ok);
        const QString command = entry.mid(colon + 1);
        if (colon < 0 || !ok) {
            return false;
        }
        // With the simulator as context, the timer is dropped if the simulator is destroyed first.
        // The times count from this call, but nothing fires before the event loop runs.
        QTimer::singleShot(at, simulator, [simulator, command] { simulator->control(command); });
    }
    return true;
}
}

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("di145sim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Simulates a DATAQ DI-145 on a pseudo-terminal published at LINK (a\n"
                       "symlink; give LINK as the device's port). Prints \"ready LINK\" once\n"
                       "the port is there. Answers \"H0C<mask>S1\" with scan lines\n"
                       "\"s v1 .. vn count\\r\" for the enabled inputs and stops on \"S0\".\n"
                       "Control commands, one per line on standard input or in --schedule:\n"
                       "bad, garbage [N], overlong [N], nocr, unplug [MS] (plugs back in after\n"
                       "MS), plug, quit. SIGUSR1 sends 256 random bytes, SIGUSR2 unplugs for a\n"
                       "second, SIGTERM or SIGINT ends and removes LINK.\n"
                       "\n"
                       "A curve file has one row per time: seconds since the simulator\n"
                       "started, then one value column per signal, separated by commas,\n"
                       "semicolons or blanks; other rows are skipped.\n"
                       "tools/di145sim/sample-roast.csv holds a roast in degrees F,\n"
                       "column 1 the bean probe, column 2 the air probe:\n"
                       "  di145sim --loop --decimals 1 --wave curve:sample-roast.csv:1\n"
                       "           --wave curve:sample-roast.csv:2 /tmp/marvok-di145"));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("LINK"),
                                 QStringLiteral("Path of the symlink to the port."));
    parser.addOptions({
        {QStringLiteral("log"), QStringLiteral("Append received commands and events to FILE."),
         QStringLiteral("FILE")},
        {QStringLiteral("rate"), QStringLiteral("Scan lines per second (default 10)."),
         QStringLiteral("HZ"), QStringLiteral("10")},
        {QStringLiteral("wave"),
         QStringLiteral("Signal of the next enabled input: constant:V, ramp:FROM:TO:SECONDS "
                        "(holds at TO), curve:FILE[:COLUMN] (default column 1). "
                        "Repeat per input; the last one serves the rest. "
                        "Default: ramp:70:430:600."),
         QStringLiteral("SPEC")},
        {QStringLiteral("loop"), QStringLiteral("Repeat curves after their last row.")},
        {QStringLiteral("decimals"), QStringLiteral("Decimals of the values (default 0)."),
         QStringLiteral("N"), QStringLiteral("0")},
        {QStringLiteral("schedule"),
         QStringLiteral("Commands at times in ms after start: \"MS:COMMAND;...\"."),
         QStringLiteral("PLAN")},
    });
    // Handles --help and unknown options itself by printing a message and ending the process, so
    // the code below sees only options that were declared.
    parser.process(application);
    QTextStream err(stderr);
    if (parser.positionalArguments().size() != 1) {
        err << "di145sim: give the path of the link to publish\n";
        // Exit code 2 stands for a mistake on the command line, 1 for a port that could not be set
        // up.
        return 2;
    }

    QList<Waveform> waveforms;
    const QStringList specs = parser.values(QStringLiteral("wave"));
    for (const QString& spec :
         specs.isEmpty() ? QStringList{QStringLiteral("ramp:70:430:600")} : specs) {
        Waveform waveform;
        QString error;
        if (!waveform.parse(spec, &error)) {
            err << "di145sim: " << error << '\n';
            return 2;
        }
        // Set on every waveform, though valueAt() looks at it only for curves.
        waveform.setLooping(parser.isSet(QStringLiteral("loop")));
        waveforms.append(waveform);
    }
    bool ok = false;
    const double rate = parser.value(QStringLiteral("rate")).toDouble(&ok);
    if (!ok || rate <= 0 || rate > 1000) {
        err << "di145sim: the rate must be above 0 and at most 1000\n";
        return 2;
    }

    // Declared after the application object and therefore destroyed before it, so unplug() still
    // runs while the application exists.
    Di145Simulator simulator(parser.positionalArguments().constFirst(),
                             parser.value(QStringLiteral("log")));
    simulator.setRate(rate);
    simulator.setWaveforms(waveforms);
    // Text that is not a number becomes 0, and values outside 0 to 6 are pulled to the nearer end,
    // so this option never stops the start.
    simulator.setDecimals(qBound(0, parser.value(QStringLiteral("decimals")).toInt(), 6));
    if (!schedule(&simulator, parser.value(QStringLiteral("schedule")))) {
        err << "di145sim: bad schedule\n";
        return 2;
    }
    QString error;
    if (!simulator.plug(&error)) {
        err << "di145sim: " << error << '\n';
        return 1;
    }
    watchSignals(&simulator);
    watchStandardInput(&simulator);
    // Printed only once the link is in place, and flushed by Qt::endl, so a script may wait for
    // this line and then open the port.
    QTextStream(stdout) << "ready " << parser.positionalArguments().constFirst() << Qt::endl;
    return application.exec();
}
