#ifndef BATCHWINDOWFIXTURE_H
#define BATCHWINDOWFIXTURE_H

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

class Batch;
class NewBatchWindow;
class QComboBox;
class QObject;
class QPushButton;
class Roaster;
class TestDatabase;

// Roasted items, green coffees, plans and previous batches for the batch
// window, in a database that has its schema:
// - green coffees 101 "Kenya AA" (150 lb in stock, 132 lb a bag),
//   102 "Brazil Cerrado" (66 lb, no bag size) and 103 "Old Sumatra" (used up);
// - current roasted items 201 "House Blend" (plan file 501, previous batch
//   101: 10 lb and 102: 5 lb), 202 "Decaf Night" (no plan, previous batch
//   used 103) and 203 "Espresso" (never roasted); 204 "Retired" is not current.
namespace BatchWindowFixture {

constexpr int Kenya = 101;
constexpr int Brazil = 102;
constexpr int Sumatra = 103;
constexpr int HouseBlend = 201;
constexpr int DecafNight = 202;
constexpr int Espresso = 203;
constexpr int PlanFile = 501;
constexpr int MachineId = 3;
const char* const RoasterKey = "batchwindowroaster";

// Builds the schema and inserts the rows above; false (with the database's
// errorString) when a statement failed.
bool populate(TestDatabase& database);

// The profile stored as the plan of "House Blend".
QByteArray planDocument();

// A batch with one value column whose last value is at the given time.
Batch* makeBatch(qint64 durationMilliseconds, QObject* parent);

// Writes the settings of a roaster without devices whose database id is
// MachineId.
void writeRoasterSettings();

// A shown batch window on the roaster, once its roasted items have come
// (the blank item and the three current ones); a test failure when they do
// not.
NewBatchWindow* openWindow(Roaster* roaster);

// The window's widgets that a test drives.
QComboBox* itemChooser(NewBatchWindow* window);
bool chooseItem(NewBatchWindow* window, const QString& name);
void addGreen(NewBatchWindow* window, int coffeeId, const QString& weight);
void setGreenWeight(NewBatchWindow* window, int row, const QString& weight);
QString labelText(NewBatchWindow* window, const char* name);
void setRoastedWeight(NewBatchWindow* window, const QString& text);
// The window's push button with that text; null when there is none.
QPushButton* pushButton(NewBatchWindow* window, const QString& text);
void clickButton(NewBatchWindow* window, const QString& text);
void setChecked(NewBatchWindow* window, const QString& text, bool checked);

} // namespace BatchWindowFixture

#endif
