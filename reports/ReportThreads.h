#ifndef REPORTTHREADS_H
#define REPORTTHREADS_H

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

class QObject;

// The threads that lay out and print reports away from the GUI thread.
//
// Their work uses fonts, the font database and the text layout, which the
// application object tears down as it goes; so they are joined before it
// goes, in every kind of main: the first use registers a routine that the
// application's destructor runs before anything else. That routine tells
// the layout work for the screen to stop (no screen is left to show it),
// lets a print under way finish, and waits for both.
//
// Work handed to them takes plain values only (texts, numbers, a printer
// the GUI thread no longer touches) and gives plain values back.
class ReportThreads
{
public:
    // Work of a higher priority starts before work of a lower one.
    // False, and nothing started, once the application is going.
    static bool run(std::function<void()> task, int priority = 0);
    // Whether the application is going: layout work for the screen stops.
    static bool closing();
    // Until all work started so far has ended.
    static void waitForDone();

    // Lets the last reference to a large value go on one of the threads:
    // freeing a lifetime's report takes longer than a roast's tick may wait.
    template<typename Value>
    static void release(Value&& value)
    {
        run([held = std::make_shared<std::decay_t<Value>>(std::forward<Value>(value))]() mutable {
            held.reset();
        });
    }
    // The same for an object of the GUI thread that nothing uses, nor ever
    // will, and to which nothing is on its way any more: it is deleted on
    // one of the threads, which takes it over first.
    static void destroy(QObject* object);
};

#endif
