#ifndef REPORTPRINTJOB_H
#define REPORTPRINTJOB_H

#include "reports/ReportStyle.h"

#include <QString>

#include <functional>
#include <memory>

class QPrinter;
class ReportPostBox;

// Prints a report on a report thread, so the window it came from carries
// on meanwhile: a copy of the report laid out for the printer's page, never
// the shown document, drawn page by page, each page's slice at the top of
// its sheet.
//
// A long report is cut into pieces at the page's width (ReportCutter) and
// laid out a few dozen pieces to a document, each document going on where
// the last left its sheet: one document of a hundred thousand rows would
// take minutes to lay out and draw, and the memory of it all.
class ReportPrintJob
{
public:
    // Documents of this many pieces at most are laid out at once.
    static constexpr int PiecesPerDocument = 64;

    // Takes the printer over; done(whether it printed) runs in the GUI
    // thread through the box, which the caller closes when it goes. A
    // print under way when the application quits is finished first.
    static void start(const QString& html, const ReportStyle& screen,
                      std::unique_ptr<QPrinter> printer, std::shared_ptr<ReportPostBox> box,
                      std::function<void(bool printed)> done);
    // The printing itself, on the calling thread.
    static bool print(const QString& html, ReportStyle style, QPrinter& printer);
};

#endif
