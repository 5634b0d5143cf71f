#ifndef PSEUDOTERMINAL_H
#define PSEUDOTERMINAL_H

#include <QByteArray>
#include <QString>

// A pseudo-terminal whose slave side is reachable under a fixed link path,
// for driving a serial-port reader byte by byte. Re-creating it on the same
// link is what unplugging and plugging a USB serial adapter back in looks
// like to the reader.
class PseudoTerminal
{
public:
    explicit PseudoTerminal(const QString& linkPath);
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool isOpen() const;
    void write(const QByteArray& bytes);
    // Everything the reader has written so far, waiting up to timeout ms
    // for at least minimum bytes.
    QByteArray readAvailable(int minimum = 0, int timeout = 2000);
    // The bytes written that the reader has not taken off the line yet: 0
    // once a reader in this thread has read everything written so far.
    int unread() const;
    // Closes both sides and removes the link: the reader sees the port go.
    void close();

private:
    QString m_linkPath;
    int m_master = -1;
    int m_slave = -1;
};

#endif
