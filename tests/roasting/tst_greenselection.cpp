/*
 * Drives the green coffee table of a roast through its model, alone and under real table views,
 * and checks rows, weights, stock texts and input messages. Most tests load the same three coffees
 * with updateDisplayData first, since the model takes names and stock from there, then enter rows
 * through fill or setData and read back what the model reports. Editors and delete buttons are
 * tested both by calling the delegate directly and by focus changes and mouse events in a shown
 * view. The tests share no state: each one builds its own model, and data-driven tests build one
 * per data row.
 */
#include "roasting/DeleteButtonDelegate.h"
#include "roasting/GreenItemDelegate.h"
#include "roasting/GreenSelectionModel.h"
#include "support/TestMain.h"
#include "util/TextHelpers.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>

using IdWeightMap = QMap<int, double>;

namespace {

// The green coffees in stock as the new-batch-data request returns them.
ResultTable coffeesInStock()
{
    // The cells mix text, int, double and null on purpose, so the model has to convert them. The
    // rows are sorted neither by id nor by name, which lets the tests tell a sorted list from one
    // kept in this order.
    ResultTable table;
    table.columns = {"id", "name", "quantity", "conversion"};
    table.rows = {{12, "Kenya AA (12)", "150.5", "132"},
                  {7, "Brazil Cerrado (7)", 66.0, QVariant()},
                  {30, "Colombia Huila (30)", 10, "154.3"}};
    return table;
}

// Wraps each string in a variant, so that weights passed to fill arrive as text and not as
// numbers.
QVariantList texts(const QStringList& list)
{
    QVariantList variants;
    for (const QString& text : list) {
        variants.append(text);
    }
    return variants;
}

} // namespace

// Qt Test runs the private slots as test functions. A slot whose name ends in _data supplies the
// rows for the slot of the same name without the ending, so the two must be renamed together.
class GreenSelectionTest : public QObject
{
    Q_OBJECT

private slots:
    void emptyModelHasOneEmptyRow();
    void showsNamesStockAndWeights();
    void fill_data();
    void fill();
    void editingRows();
    void deletingRows();
    void selectionData_data();
    void selectionData();
    void missingInput_data();
    void missingInput();
    void coffeeEditorOffersCoffeesByName();
    void coffeeEditorInTheView();
    void deleteButtonInTheView();
    void quantityEditorStartsWithTheWeight_data();
    void quantityEditorStartsWithTheWeight();
};

void GreenSelectionTest::emptyModelHasOneEmptyRow()
{
    GreenSelectionModel model;
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.columnCount(), 4);
    QCOMPARE(model.totalWeight(), 0.0);
    // A cell has no children, so the model stays a flat table: no rows below a valid index, no
    // index under it and no parent above it.
    QCOMPARE(model.rowCount(model.index(0, 0)), 0);
    QVERIFY(!model.index(0, 0, model.index(0, 0)).isValid());
    // Row 0 is the empty row, so row 1 is already out of range.
    QVERIFY(!model.index(1, 0).isValid());
    QVERIFY(!model.parent(model.index(0, 1)).isValid());
    for (int column = 0; column < 4; ++column) {
        QVERIFY(!model.data(model.index(0, column)).isValid());
    }
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QString("Delete"));
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QString("Coffee"));
    QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QString("Quantity"));
    QCOMPARE(model.headerData(3, Qt::Horizontal).toString(), QString("Remaining"));
    QVERIFY(!model.headerData(0, Qt::Vertical).isValid());
    QVERIFY(!model.headerData(4, Qt::Horizontal).isValid());

    // The delete column opens no editor; its rows are removed by setting true on the cell instead,
    // as deletingRows does.
    QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsEditable));
    QVERIFY(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
    QVERIFY(model.flags(model.index(0, 2)) & Qt::ItemIsEditable);
    // The remaining stock is disabled but still selectable: it is shown for information and
    // setData refuses it.
    QVERIFY(!(model.flags(model.index(0, 3)) & Qt::ItemIsEnabled));
    QVERIFY(model.flags(model.index(0, 3)) & Qt::ItemIsSelectable);
    QVERIFY(model.flags(model.index(0, 3)) & Qt::ItemNeverHasChildren);
}

void GreenSelectionTest::showsNamesStockAndWeights()
{
    GreenSelectionModel model;
    model.updateDisplayData(coffeesInStock());
    // The spy is attached after the stock is loaded, so the one signal counted below comes from
    // fill alone, not one for each row filled.
    QSignalSpy totals(&model, &GreenSelectionModel::totalWeightChanged);
    model.fill(texts({"12", "7"}), texts({"10.25", "1234567"}));

    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(totals.count(), 1);
    // 10.25 + 1234567 = 1234577.25. The total keeps full precision although the cell of the second
    // row shows six significant digits, 1.23457e+06.
    QCOMPARE(totals.at(0).at(0).toDouble(), 1234577.25);
    QCOMPARE(model.totalWeight(), 1234577.25);
    QCOMPARE(model.data(model.index(0, 1)).toString(), QString("Kenya AA (12)"));
    QCOMPARE(model.data(model.index(0, 1), Qt::UserRole).toInt(), 12);
    QCOMPARE(model.data(model.index(0, 2)).toString(), QString("10.25"));
    QCOMPARE(model.data(model.index(1, 2)).toString(), QString("1.23457e+06"));
    QCOMPARE(model.data(model.index(0, 2), Qt::EditRole).toString(), QString("10.25"));
    // The bags are the stock divided by the conversion, rounded to two decimals: 150.5 / 132 =
    // 1.14.
    QCOMPARE(model.data(model.index(0, 3)).toString(), QString("150.5 (1.14 bags)"));
    // No bag size recorded: the pounds alone.
    QCOMPARE(model.data(model.index(1, 3)).toString(), QString("66"));
    QVERIFY(model.data(model.index(0, 0), Qt::DecorationRole).canConvert<QIcon>());
    QVERIFY(!model.data(model.index(0, 0), Qt::DecorationRole).value<QIcon>().isNull());
    // Row 2 is the empty row that follows the two filled ones.
    QVERIFY(!model.data(model.index(2, 1)).isValid());

    // A later reply replaces the entries it names and keeps the others.
    ResultTable update;
    update.columns = {"id", "name", "quantity", "conversion"};
    // Coffee 12 gets a new name, stock and bag size, 50 / 100 = 0.50 bags. Coffee 7 is not in this
    // table and must keep its old name.
    update.rows = {{12, "Kenya AB (12)", 50, 100}};
    model.updateDisplayData(update);
    QCOMPARE(model.data(model.index(0, 1)).toString(), QString("Kenya AB (12)"));
    QCOMPARE(model.data(model.index(0, 3)).toString(), QString("50 (0.50 bags)"));
    QCOMPARE(model.data(model.index(1, 1)).toString(), QString("Brazil Cerrado (7)"));
}

void GreenSelectionTest::fill_data()
{
    QTest::addColumn<bool>("namesKnown");
    QTest::addColumn<QString>("ids");
    QTest::addColumn<QString>("weights");
    // The expected row count includes the empty row at the end, so 1 means that nothing was filled
    // in.
    QTest::addColumn<int>("rows");
    QTest::addColumn<double>("total");

    QTest::newRow("previous batch") << true << "{30,12}"
                                    << "{4.5,10}" << 3 << 14.5;
    // One id without an entry in the stock data empties the whole selection. Coffee 12 is known
    // here, yet its 4.5 is not taken over either.
    QTest::newRow("coffee out of stock") << true << "{12,99}"
                                         << "{4.5,10}" << 1 << 0.0;
    QTest::newRow("blank item") << true << ""
                                << "" << 1 << 0.0;
    QTest::newRow("no previous batch") << true << "{}"
                                       << "{}" << 1 << 0.0;
    // Without names the ids are as unknown as one out of stock, so the result is the same empty
    // selection.
    QTest::newRow("reply not arrived") << false << "{12}"
                                       << "{4}" << 1 << 0.0;
    // A coffee without a matching weight keeps its row and counts 0: 4 + 0 = 4, in two rows plus
    // the empty one.
    QTest::newRow("fewer weights") << true << "{12,7}"
                                   << "{4}" << 3 << 4.0;
    // Unlike an unknown id, a weight that cannot be read does not drop the row; it adds 0 to the
    // total.
    QTest::newRow("weight not a number") << true << "{12}"
                                         << "{x}" << 2 << 0.0;
}

void GreenSelectionTest::fill()
{
    QFETCH(bool, namesKnown);
    QFETCH(QString, ids);
    QFETCH(QString, weights);
    QFETCH(int, rows);
    QFETCH(double, total);

    GreenSelectionModel model;
    if (namesKnown) {
        model.updateDisplayData(coffeesInStock());
    }
    // Puts a row in first where the names are known, so that a fill that ends up empty must also
    // clear what was there.
    model.fill(texts({"12"}), texts({"99"}));
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    model.fill(sqlArrayToList(ids), sqlArrayToList(weights));
    // One reset is expected in each case, even where the selection ends up empty, so that attached
    // views reload.
    QCOMPARE(resets.count(), 1);
    QCOMPARE(model.rowCount(), rows);
    QCOMPARE(model.totalWeight(), total);
}

void GreenSelectionTest::editingRows()
{
    GreenSelectionModel model;
    model.updateDisplayData(coffeesInStock());
    QSignalSpy totals(&model, &GreenSelectionModel::totalWeightChanged);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);

    // Choosing a coffee on the empty row adds it with weight 0 and a new empty row.
    QVERIFY(model.setData(model.index(0, 1), 30));
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(inserted.count(), 1);
    // Argument 1 of rowsInserted is the first new row. The chosen coffee takes over row 0, and the
    // new empty row is inserted below it as row 1.
    QCOMPARE(inserted.at(0).at(1).toInt(), 1);
    QCOMPARE(model.data(model.index(0, 2)).toString(), QString("0"));
    // The signal is sent although the total is still 0.
    QCOMPARE(totals.count(), 1);

    // The typed weight is kept as typed.
    QVERIFY(model.setData(model.index(0, 2), QString("12.5")));
    QCOMPARE(model.totalWeight(), 12.5);
    QCOMPARE(totals.last().at(0).toDouble(), 12.5);
    QVERIFY(model.setData(model.index(0, 2), QString("lots")));
    // Text that is no number is accepted by setData, but the cell then displays nothing and the
    // row counts 0.
    QVERIFY(!model.data(model.index(0, 2)).isValid());
    QCOMPARE(model.totalWeight(), 0.0);
    // A readable weight is put back so that the next step can show that it survives a change of
    // coffee.
    QVERIFY(model.setData(model.index(0, 2), QString("3")));

    // Changing the coffee of a row keeps its weight.
    QVERIFY(model.setData(model.index(0, 1), 12));
    QCOMPARE(model.data(model.index(0, 1)).toString(), QString("Kenya AA (12)"));
    QCOMPARE(model.totalWeight(), 3.0);

    // Three refusals: a weight on the empty row, which needs a coffee choice first; a value for
    // the remaining stock; and a role other than the edit role that setData uses by default.
    QVERIFY(!model.setData(model.index(1, 2), QString("4")));
    QVERIFY(!model.setData(model.index(0, 3), QString("4")));
    QVERIFY(!model.setData(model.index(0, 2), QString("4"), Qt::DisplayRole));
    QCOMPARE(model.totalWeight(), 3.0);

    // Leaving the coffee editor without a choice adds a row without a coffee.
    QVERIFY(model.setData(model.index(1, 1), QVariant()));
    // An invalid variant counts as a choice too: the row is kept and a further empty row follows.
    // Its name is empty, its id invalid and its stock 0.
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.data(model.index(1, 1)).toString(), QString());
    QVERIFY(!model.data(model.index(1, 1), Qt::UserRole).isValid());
    QCOMPARE(model.data(model.index(1, 3)).toString(), QString("0 (0.00 bags)"));
}

void GreenSelectionTest::deletingRows()
{
    GreenSelectionModel model;
    model.updateDisplayData(coffeesInStock());
    model.fill(texts({"12", "7", "30"}), texts({"10", "5", "2"}));
    QSignalSpy totals(&model, &GreenSelectionModel::totalWeightChanged);

    // Row 3 is the empty row, which cannot be deleted, and the value false deletes nothing.
    // Neither call may change the rows or send a total.
    QVERIFY(!model.setData(model.index(3, 0), true));
    QVERIFY(!model.setData(model.index(1, 0), false));
    QCOMPARE(model.rowCount(), 4);
    QVERIFY(totals.isEmpty());

    QVERIFY(model.setData(model.index(1, 0), true));
    QCOMPARE(model.rowCount(), 3);
    // Without the middle row 10 + 2 = 12 remains, and coffee 30 moves up from row 2 to row 1.
    QCOMPARE(model.totalWeight(), 12.0);
    QCOMPARE(totals.count(), 1);
    QCOMPARE(totals.at(0).at(0).toDouble(), 12.0);
    QCOMPARE(model.data(model.index(1, 1), Qt::UserRole).toInt(), 30);
}

void GreenSelectionTest::selectionData_data()
{
    QTest::addColumn<QVariantList>("ids");
    QTest::addColumn<QVariantList>("weights");
    QTest::addColumn<IdWeightMap>("selection");
    QTest::addColumn<QString>("idArray");
    QTest::addColumn<QString>("weightArray");

    // Rows with the same coffee are merged into one entry, 10 + 5 = 15, so an id occurs once in
    // the arrays.
    QTest::newRow("same coffee twice")
        << QVariantList{12, 12} << QVariantList{10, 5} << IdWeightMap{{12, 15}} << "{12}"
        << "{15}";
    // The map sorts by id, so 30, 12, 7 comes out as 7, 30, and the weights follow their ids into
    // the same order: 1, 2.5. Coffee 12 with weight 0 is missing from both.
    QTest::newRow("zero weight left out") << QVariantList{30, 12, 7} << QVariantList{2.5, 0, 1}
                                          << IdWeightMap{{7, 1}, {30, 2.5}} << "{7,30}"
                                          << "{1,2.5}";
    QTest::newRow("typed text counts 0")
        << QVariantList{12, 7} << QVariantList{"x", "4"} << IdWeightMap{{7, 4}} << "{7}"
        << "{4}";
    QTest::newRow("row without coffee left out")
        << QVariantList{QVariant(), 7} << QVariantList{3, 4} << IdWeightMap{{7, 4}} << "{7}"
        << "{4}";
}

void GreenSelectionTest::selectionData()
{
    QFETCH(QVariantList, ids);
    QFETCH(QVariantList, weights);
    QFETCH(IdWeightMap, selection);
    QFETCH(QString, idArray);
    QFETCH(QString, weightArray);

    GreenSelectionModel model;
    model.updateDisplayData(coffeesInStock());
    // Rows are entered as a user would. The coffee has to come first, because the empty row
    // refuses a weight; choosing it also creates the empty row that the next pass fills.
    for (int row = 0; row < ids.size(); ++row) {
        QVERIFY(model.setData(model.index(row, 1), ids.at(row)));
        QVERIFY(model.setData(model.index(row, 2), weights.at(row)));
    }
    QCOMPARE(model.selectionData(), selection);
    const QStringList arrays = mapToSqlArrays(model.selectionData());
    // The first array holds the ids and the second the weights, matched by position.
    QCOMPARE(arrays.at(0), idArray);
    QCOMPARE(arrays.at(1), weightArray);
}

void GreenSelectionTest::missingInput_data()
{
    QTest::addColumn<QVariantList>("ids");
    QTest::addColumn<QVariantList>("weights");
    QTest::addColumn<QString>("message");

    // An empty message means that nothing is missing.
    QTest::newRow("complete") << QVariantList{12, 7} << QVariantList{"10", 2.5} << QString();
    QTest::newRow("no coffee at all")
        << QVariantList{} << QVariantList{} << "Choose the green coffees of the batch.";
    // A row with neither coffee nor weight does not block the batch, provided another row is
    // complete.
    QTest::newRow("abandoned choice ignored")
        << QVariantList{12, QVariant()} << QVariantList{"10", 0} << QString();
    QTest::newRow("only an abandoned choice")
        << QVariantList{QVariant()} << QVariantList{0} << "Choose the green coffees of the batch.";
    // The message counts rows from 1, so the row at index 1 is reported as row 2.
    QTest::newRow("weight without coffee")
        << QVariantList{12, QVariant()} << QVariantList{"10", "4"}
        << "Row 2 has a weight but no coffee.";
    // Weight 0 and empty text both mean that the coffee is not used, and neither is reported while
    // coffee 12 has a weight.
    QTest::newRow("unused coffee left out")
        << QVariantList{12, 7, 30} << QVariantList{"10", 0, ""} << QString();
    // With coffees chosen but none weighed, the message asks for weights instead of coffees.
    QTest::newRow("no coffee used")
        << QVariantList{12, 7} << QVariantList{"0", 0} << "Enter the weights of the green coffees.";
    QTest::newRow("weight not a number")
        << QVariantList{12} << QVariantList{"ten"}
        << "The weight of Kenya AA (12) must be a number of at least 0.";
    // The text is a valid number, so this row tests the lower bound and not the conversion.
    QTest::newRow("negative weight")
        << QVariantList{30} << QVariantList{"-2"}
        << "The weight of Colombia Huila (30) must be a number of at least 0.";
}

void GreenSelectionTest::missingInput()
{
    QFETCH(QVariantList, ids);
    QFETCH(QVariantList, weights);
    QFETCH(QString, message);

    GreenSelectionModel model;
    model.updateDisplayData(coffeesInStock());
    for (int row = 0; row < ids.size(); ++row) {
        QVERIFY(model.setData(model.index(row, 1), ids.at(row)));
        QVERIFY(model.setData(model.index(row, 2), weights.at(row)));
    }
    QCOMPARE(model.missingInput(), message);
}

void GreenSelectionTest::coffeeEditorOffersCoffeesByName()
{
    GreenSelectionModel model;
    model.updateDisplayData(coffeesInStock());
    model.fill(texts({"12"}), texts({"10"}));
    GreenItemDelegate delegate;
    delegate.updateDisplayData(coffeesInStock());

    QWidget parent;
    QStyleOptionViewItem option;
    // The rectangle lies away from the origin, so the geometry check below cannot pass on a
    // position left at 0, 0.
    option.rect = QRect(3, 4, 120, 20);
    // The editor is a child of the parent widget, which deletes it at the end of the test.
    QWidget* editor = delegate.createEditor(&parent, option, model.index(0, 1));
    auto* chooser = qobject_cast<QComboBox*>(editor);
    QVERIFY(chooser);
    QCOMPARE(chooser->parentWidget(), &parent);
    QCOMPARE(chooser->count(), 3);
    // The names are offered alphabetically, not in the order of the stock table, and each entry
    // carries its id as item data.
    QCOMPARE(chooser->itemText(0), QString("Brazil Cerrado (7)"));
    QCOMPARE(chooser->itemText(1), QString("Colombia Huila (30)"));
    QCOMPARE(chooser->itemText(2), QString("Kenya AA (12)"));
    QCOMPARE(chooser->itemData(1).toInt(), 30);
    delegate.updateEditorGeometry(chooser, option, model.index(0, 1));
    QCOMPARE(chooser->geometry(), option.rect);

    delegate.setEditorData(chooser, model.index(0, 1));
    QCOMPARE(chooser->currentText(), QString("Kenya AA (12)"));
    delegate.setModelData(chooser, &model, model.index(0, 1));
    // Writing back the coffee already in the row adds no row; the count grows only when the empty
    // row gets a choice, as it does further down.
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.data(model.index(0, 1), Qt::UserRole).toInt(), 12);

    delegate.setEditorData(chooser, model.index(1, 1));
    // Nothing is preselected on the empty row. Entry 0, chosen next, is Brazil Cerrado, hence id
    // 7.
    QCOMPARE(chooser->currentIndex(), -1);
    chooser->setCurrentIndex(0);
    delegate.setModelData(chooser, &model, model.index(1, 1));
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.data(model.index(1, 1), Qt::UserRole).toInt(), 7);
}

void GreenSelectionTest::coffeeEditorInTheView()
{
    GreenSelectionModel model;
    model.updateDisplayData(coffeesInStock());
    GreenItemDelegate delegate;
    // The delegate holds its own list of coffees, so it needs the stock data as well as the model.
    delegate.updateDisplayData(coffeesInStock());
    QTableView view;
    view.setModel(&model);
    // The view does not take ownership of the model or the delegate. Both are declared before it
    // and so outlive it.
    view.setItemDelegateForColumn(1, &delegate);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    view.edit(model.index(0, 1));
    auto* chooser = view.findChild<QComboBox*>();
    QVERIFY(chooser);
    QCOMPARE(chooser->currentIndex(), -1);
    chooser->setCurrentIndex(chooser->findData(30));
    // Leaving the editor hands the choice to the model.
    view.setFocus();
    view.setCurrentIndex(model.index(0, 2));
    // Retries while events are processed, since the commit need not be finished when the current
    // cell changes.
    QTRY_COMPARE(model.rowCount(), 2);
    QCOMPARE(model.data(model.index(0, 1)).toString(), QString("Colombia Huila (30)"));
}

void GreenSelectionTest::deleteButtonInTheView()
{
    GreenSelectionModel model;
    model.updateDisplayData(coffeesInStock());
    model.fill(texts({"12", "7"}), texts({"10", "5"}));
    DeleteButtonDelegate delegate;
    QTableView view;
    view.setModel(&model);
    view.setItemDelegateForColumn(0, &delegate);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.grab();

    // visualRect gives viewport coordinates, so the click goes to the viewport and not to the
    // view. The rectangle is looked up anew for each click because rows move.
    const auto clickDelete = [&view, &model](int row) {
        const QRect cell = view.visualRect(model.index(row, 0));
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, cell.center());
    };
    // Row 2 is the empty row, and a click on its delete cell leaves it in place.
    clickDelete(2);
    QCOMPARE(model.rowCount(), 3);
    clickDelete(0);
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.totalWeight(), 5.0);
    QCOMPARE(model.data(model.index(0, 1), Qt::UserRole).toInt(), 7);

    // A double click deletes one row; a click on it after the double-click
    // interval deletes the row that moved up.
    QVERIFY(model.setData(model.index(1, 1), 30));
    QVERIFY(model.setData(model.index(2, 1), 12));
    // Coffees 7, 30 and 12 and the empty row.
    QCOMPARE(model.rowCount(), 4);
    // Lets the interval since the last click run out, so that the next press is not taken as its
    // second half.
    QTest::qWait(QApplication::doubleClickInterval());
    // The point is computed once and used for both presses. After the first deletion it lies on
    // the row that moved up, which is the row the double click must spare.
    const QPoint first = view.visualRect(model.index(0, 0)).center();
    // As the window system delivers one: the second press comes as the
    // double click.
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, first);
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, first);
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, first);
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, first);
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.data(model.index(0, 1), Qt::UserRole).toInt(), 30);
    // The extra 50 ms put the next click clearly beyond the interval, so it counts as a new click
    // and deletes coffee 30.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    clickDelete(0);
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.data(model.index(0, 1), Qt::UserRole).toInt(), 12);
}

void GreenSelectionTest::quantityEditorStartsWithTheWeight_data()
{
    QTest::addColumn<QVariant>("weight");
    QTest::addColumn<QString>("text");

    // The number must reach the editor as plain text; a default spin box for a double would show
    // 12.30.
    QTest::newRow("proposed weight") << QVariant(12.3) << "12.3";
    // The trailing zero shows that the editor gets the text as typed, not a number formatted
    // again.
    QTest::newRow("typed weight") << QVariant(QString("7.50")) << "7.50";
    // The table cell shows nothing for such text, but the editor brings it back so that it can be
    // corrected.
    QTest::newRow("typed text that is no number") << QVariant(QString("lots")) << "lots";
    QTest::newRow("new row") << QVariant() << "0";
}

void GreenSelectionTest::quantityEditorStartsWithTheWeight()
{
    QFETCH(QVariant, weight);
    QFETCH(QString, text);

    GreenSelectionModel model;
    model.updateDisplayData(coffeesInStock());
    QVERIFY(model.setData(model.index(0, 1), 12));
    // An invalid weight stands for a row just added, which is left at its initial 0.
    if (weight.isValid()) {
        QVERIFY(model.setData(model.index(0, 2), weight));
    }
    const double total = model.totalWeight();
    QTableView view;
    view.setModel(&model);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    view.edit(model.index(0, 2));
    auto* editor = view.findChild<QLineEdit*>();
    QVERIFY(editor);
    QCOMPARE(editor->text(), text);
    // Clicking into the cell and out again keeps the weight.
    view.setFocus();
    view.setCurrentIndex(model.index(0, 1));
    // A closed editor may be hidden before it is deleted, so either state counts as closed.
    QTRY_VERIFY(!view.findChild<QLineEdit*>() || !view.findChild<QLineEdit*>()->isVisible());
    // Closing the editor may write its text back, so both the text and the total are compared with
    // what was there before.
    QCOMPARE(model.data(model.index(0, 2), Qt::EditRole).toString(), text);
    QCOMPARE(model.totalWeight(), total);
}

MARVOK_TEST_MAIN(GreenSelectionTest)
#include "tst_greenselection.moc"
