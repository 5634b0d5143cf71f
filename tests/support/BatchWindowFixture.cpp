/*
 * Supplies a batch window test with database rows, a roaster setting and helpers that drive the
 * window through its child widgets. The rows go in first, through populate(), which also stores a
 * serialized makeBatch() profile as a plan; openWindow() then shows the window and waits for its
 * items to load. The remaining helpers look widgets up anew on each call, by object name, text or
 * type, so nothing is cached between calls.
 */
#include "support/BatchWindowFixture.h"

#include "batch/Batch.h"
#include "batch/ValueColumn.h"
#include "roasting/GreenSelectionModel.h"
#include "roasting/NewBatchWindow.h"
#include "storage/CheckDatabase.h"
#include "support/TestDatabase.h"
#include "widgets/NumericEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

namespace BatchWindowFixture {

QByteArray planDocument()
{
    // Owns the batch and deletes it on return, after serialize() has produced the bytes.
    QObject owner;
    return makeBatch(600000, &owner)->serialize();
}

bool populate(TestDatabase& database)
{
    // Run directly on the test's connection, so the tables exist before the inserts below.
    CheckDatabase check;
    QSqlDatabase connection = database.connection();
    check.usePsqlConnection(connection);

    // Stock is purchases less roasts: Kenya 180 - 20 - 10 = 150, Brazil 71 - 5 = 66, Sumatra 8 - 8
    // = 0. House Blend has two roasts and two plan rows, so the later time must win to give the 10
    // and 5 lb batch and file 501. Changing a quantity or time here shifts what the tests see.
    const QStringList statements{
        "INSERT INTO coffees (id, name, unit, category, origin) VALUES "
        "(101, 'Kenya AA', 'lb', 'Coffee: Unroasted', 'Kenya'), "
        "(102, 'Brazil Cerrado', 'lb', 'Coffee: Unroasted', 'Brazil'), "
        "(103, 'Old Sumatra', 'lb', 'Coffee: Unroasted', 'Indonesia')",
        "INSERT INTO lb_bag_conversion (item, conversion) VALUES (101, 132)",
        "INSERT INTO purchase (time, item, quantity, cost, vendor) VALUES "
        "('2026-01-01 07:00', 101, 180, 3.5, 'Importer'), "
        "('2026-01-01 07:00', 102, 71, 2.75, 'Importer'), "
        "('2026-01-01 07:00', 103, 8, 4, 'Importer')",
        "INSERT INTO items (id, name, unit, category) VALUES "
        "(201, 'House Blend', 'lb', 'Coffee: Roasted'), "
        "(202, 'Decaf Night', 'lb', 'Coffee: Roasted'), "
        "(203, 'Espresso', 'lb', 'Coffee: Roasted'), "
        "(204, 'Retired', 'lb', 'Coffee: Roasted')",
        "INSERT INTO current_items (item) VALUES (201), (202), (203)",
        "INSERT INTO roasting_log (time, unroasted_id, unroasted_quantity, "
        "unroasted_total_quantity, roasted_id, roasted_quantity, transaction_type, machine, "
        "person) VALUES "
        "('2026-01-02 08:00', '{101}', '{20}', 20, 201, 17, 'ROAST', 3, 'Ann'), "
        "('2026-01-03 08:00', '{101,102}', '{10,5}', 15, 201, 12.8, 'ROAST', 3, 'Ann'), "
        "('2026-01-03 09:00', '{103}', '{8}', 8, 202, 6.9, 'ROAST', 3, 'Ann')",
        "INSERT INTO item_files (time, item, files) VALUES "
        "('2026-01-01 08:00', 201, '{500}'), ('2026-01-02 08:00', 201, '{501}')",
    };
    for (const QString& statement : statements) {
        if (!database.exec(statement)) {
            return false;
        }
    }
    // The profile is bound as a value because its bytes can't be spelled out in the statement
    // text.
    QSqlQuery plan(connection);
    plan.prepare(QStringLiteral("INSERT INTO files (id, name, type, file) VALUES "
                                "(501, 'House Blend plan', 'profile', :file), "
                                "(500, 'Old plan', 'profile', :old)"));
    plan.bindValue(QStringLiteral(":file"), planDocument());
    plan.bindValue(QStringLiteral(":old"), QByteArray("not a profile"));
    return plan.exec();
}

// The parent owns the batch and the batch owns its column. For 600000 the entries lie at 0, 300000
// and 600000 ms.
Batch* makeBatch(qint64 durationMilliseconds, QObject* parent)
{
    auto* batch = new Batch;
    batch->setParent(parent);
    auto* bean = new ValueColumn(QStringLiteral("Bean"));
    bean->setParent(batch);
    batch->addColumn(bean);
    bean->input({0, 380.0});
    bean->input({durationMilliseconds / 2, 300.0});
    bean->input({durationMilliseconds, 425.5});
    return batch;
}

void writeRoasterSettings()
{
    QSettings settings;
    // The id matches the machine number in the roasting_log rows of populate().
    settings.setValue(QStringLiteral("machines/%1/databaseId").arg(QLatin1String(RoasterKey)),
                      MachineId);
}

NewBatchWindow* openWindow(Roaster* roaster)
{
    auto* window = new NewBatchWindow;
    window->setRoaster(roaster);
    window->show();
    QComboBox* chooser = itemChooser(window);
    // The items arrive after the window is shown. Four entries are the blank one plus 201, 202 and
    // 203; 204 is missing from current_items.
    if (!QTest::qWaitFor([chooser] { return chooser->count() == 4; }, 20000)) {
        // Records the failure without leaving the function, so the caller still gets the window,
        // which it must delete.
        QTest::qFail("The roasted items did not arrive", __FILE__, __LINE__);
    }
    return window;
}

QComboBox* itemChooser(NewBatchWindow* window)
{
    return window->findChild<QComboBox*>(QStringLiteral("itemChooser"));
}

bool chooseItem(NewBatchWindow* window, const QString& name)
{
    QComboBox* chooser = itemChooser(window);
    const int index = chooser->findText(name);
    // An unknown name leaves the current choice as it was.
    if (index < 0) {
        return false;
    }
    chooser->setCurrentIndex(index);
    return true;
}

namespace {

GreenSelectionModel* greenModel(NewBatchWindow* window)
{
    // Relies on the green coffee table being the first table view found.
    return qobject_cast<GreenSelectionModel*>(window->findChild<QTableView*>()->model());
}

} // namespace

void addGreen(NewBatchWindow* window, int coffeeId, const QString& weight)
{
    GreenSelectionModel* model = greenModel(window);
    // The last row is taken as the free one. Its number is read once, so both values land in the
    // same row even if the first write appends another.
    const int row = model->rowCount() - 1;
    model->setData(model->index(row, 1), coffeeId);
    model->setData(model->index(row, 2), weight);
}

void setGreenWeight(NewBatchWindow* window, int row, const QString& weight)
{
    GreenSelectionModel* model = greenModel(window);
    model->setData(model->index(row, 2), weight);
}

QString labelText(NewBatchWindow* window, const char* name)
{
    return window->findChild<QLabel*>(QLatin1String(name))->text();
}

void setRoastedWeight(NewBatchWindow* window, const QString& text)
{
    window->findChild<NumericEdit*>(QStringLiteral("roastedWeight"))->setText(text);
}

QPushButton* pushButton(NewBatchWindow* window, const QString& text)
{
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        // The whole text must match, including any mnemonic ampersand.
        if (button->text() == text) {
            return button;
        }
    }
    return nullptr;
}

void clickButton(NewBatchWindow* window, const QString& text)
{
    // A missing button is passed over silently, and click() does nothing on a disabled one, so a
    // test has to check the effect.
    if (QPushButton* button = pushButton(window, text)) {
        button->click();
    }
}

void setChecked(NewBatchWindow* window, const QString& text, bool checked)
{
    // Goes through every box, so several with the same text are all set.
    for (QCheckBox* box : window->findChildren<QCheckBox*>()) {
        if (box->text() == text) {
            box->setChecked(checked);
        }
    }
}

} // namespace BatchWindowFixture
