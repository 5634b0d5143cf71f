/*
 * Brings a PostgreSQL database up to the tables, functions and triggers listed here, starting from
 * nothing or from a version recorded earlier. The statements sit in arrays, one per version or
 * feature, and usePsqlConnection() runs just those whose number is above the version stored in
 * MarvokFeatures. Each array records its own progress there, except step3, which step4 covers.
 * Order matters: later arrays alter, index or put triggers on tables made by earlier ones. Failed
 * statements are passed over, so a recorded version tells that a step was run, not that each
 * statement took effect.
 */
#include "storage/CheckDatabase.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <iterator>

namespace {

// The statements are kept exactly as existing databases received them:
// their names (typos included) are what later steps and other installations
// refer to.
const char* const
    step1
        [] =
            {
                R"sql(CREATE TABLE IF NOT EXISTS certifications (item bigint NOT NULL, certification text NOT NULL))sql",
                R"sql(CREATE TABLE IF NOT EXISTS cupping_samples (session bigint NOT NULL, sample text NOT NULL, position bigint NOT NULL, type text NOT NULL, "time" timestamp without time zone, machine bigint, point text, item bigint))sql",
                R"sql(CREATE TABLE cupping_sessions (id bigserial NOT NULL, event text, name text NOT NULL, "time" timestamp without time zone NOT NULL, blind boolean NOT NULL, open boolean NOT NULL, note text))sql",
                R"sql(CREATE TABLE IF NOT EXISTS cuppingforms (session bigint NOT NULL, sample text NOT NULL, position bigint NOT NULL, grader text, finalscore numeric, notes text, serialization text))sql",
                R"sql(CREATE TABLE IF NOT EXISTS cuppingform_t1 (aroma numeric, flavor numeric, aftertaste numeric, acidity numeric, body numeric, uniformity numeric, balance numeric, cleancup numeric, sweetness numeric, overall numeric, total numeric) INHERITS (cuppingforms))sql",
                R"sql(CREATE TABLE IF NOT EXISTS invoices (id bigserial PRIMARY KEY NOT NULL, invoice text, vendor text NOT NULL, "time" timestamp without time zone NOT NULL))sql",
                R"sql(CREATE TABLE IF NOT EXISTS invoice_items (invoice_id bigint NOT NULL, record_type text NOT NULL, item_id bigint, description text NOT NULL, cost numeric NOT NULL))sql",
                R"sql(CREATE TABLE IF NOT EXISTS transactions ("time" timestamp without time zone NOT NULL, item bigint NOT NULL))sql",
                R"sql(CREATE TABLE IF NOT EXISTS inventory (quantity numeric NOT NULL) INHERITS (transactions))sql",
                R"sql(CREATE TABLE IF NOT EXISTS loss (quantity numeric NOT NULL, reason text) INHERITS (transactions))sql",
                R"sql(CREATE TABLE IF NOT EXISTS make (quantity numeric NOT NULL) INHERITS (transactions))sql",
                R"sql(CREATE TABLE IF NOT EXISTS purchase (quantity numeric NOT NULL, cost numeric NOT NULL, vendor text NOT NULL) INHERITS (transactions))sql",
                R"sql(CREATE TABLE IF NOT EXISTS sale (quantity numeric NOT NULL, customer text) INHERITS (transactions))sql",
                R"sql(CREATE TABLE IF NOT EXISTS use (quantity numeric NOT NULL) INHERITS (transactions))sql",
                R"sql(CREATE VIEW all_transactions AS ((((SELECT purchase."time", purchase.item, purchase.quantity, purchase.cost, purchase.vendor, NULL::unknown AS reason, NULL::unknown AS customer, 'PURCHASE' AS type FROM purchase UNION SELECT use."time", use.item, use.quantity, NULL::unknown AS cost, NULL::unknown AS vendor, NULL::unknown AS reason, NULL::unknown AS customer, 'USE' AS type FROM use) UNION SELECT inventory."time", inventory.item, inventory.quantity, NULL::unknown AS cost, NULL::unknown AS vendor, NULL::unknown AS reason, NULL::unknown AS customer, 'INVENTORY' AS type FROM inventory) UNION SELECT loss."time", loss.item, loss.quantity, NULL::unknown AS cost, NULL::unknown AS vendor, loss.reason, NULL::unknown AS customer, 'LOSS' AS type FROM loss) UNION SELECT make."time", make.item, make.quantity, NULL::unknown AS cost, NULL::unknown AS vendor, NULL::unknown AS reason, NULL::unknown AS customer, 'MAKE' AS type FROM make) UNION SELECT sale."time", sale.item, sale.quantity, NULL::unknown AS cost, NULL::unknown AS vendor, NULL::unknown AS reason, sale.customer, 'SALE' AS type FROM sale)sql",
                R"sql(CREATE FUNCTION time_range(bigint) RETURNS integer AS $$ BEGIN IF (SELECT quantity FROM items WHERE id = $1) > 0 THEN RETURN (SELECT current_date - min(time)::date + 1 FROM use WHERE item = $1); ELSE RETURN (SELECT max(time)::date - min(time)::date + 1 FROM use WHERE item = $1); END IF; END; $$ LANGUAGE plpgsql STRICT)sql",
                R"sql(CREATE TABLE IF NOT EXISTS items(id bigint NOT NULL, name text NOT NULL, reference text, unit text NOT NULL, quantity numeric DEFAULT 0, category text))sql",
                R"sql(CREATE SEQUENCE items_id_seq INCREMENT BY 1 NO MAXVALUE NO MINVALUE CACHE 1)sql",
                R"sql(CREATE TABLE IF NOT EXISTS coffees(origin text NOT NULL, region text, producer text, grade text, milling text, drying text) INHERITS (items))sql",
                R"sql(CREATE VIEW coffee_history AS SELECT coffees.id, coffees.name, coffees.origin, coffees.quantity AS stock, (SELECT sum(use.quantity) AS sum FROM use WHERE (use.item = coffees.id)) AS used, time_range(coffees.id) AS "interval", ((SELECT (sum(use.quantity) / (time_range(use.item))::numeric) FROM use WHERE (use.item = coffees.id) GROUP BY use.item))::numeric(10,2) AS rate, (SELECT (('now'::text)::date + ((coffees.quantity / (SELECT (sum(use.quantity) / (time_range(use.item))::numeric) FROM use WHERE (use.item = coffees.id) GROUP BY use.item)))::integer)) AS "out" FROM coffees WHERE (coffees.id IN (SELECT use.item FROM use)) ORDER BY coffees.origin)sql",
                R"sql(CREATE TABLE IF NOT EXISTS current_items (item bigint NOT NULL))sql",
                R"sql(CREATE TABLE IF NOT EXISTS decaf_coffees (decaf_method text NOT NULL) INHERITS (coffees))sql",
                R"sql(CREATE TABLE IF NOT EXISTS files (id bigint NOT NULL, name text NOT NULL, type text NOT NULL, note text, file bytea NOT NULL))sql",
                R"sql(CREATE TABLE IF NOT EXISTS item_files("time" timestamp without time zone NOT NULL, item bigint NOT NULL, files bigint[] NOT NULL))sql",
                R"sql(CREATE TYPE item_transaction_with_balance AS ("time" timestamp without time zone, item bigint, quantity numeric, cost numeric, vendor text, reason text, customer text, type text, balance numeric))sql",
                R"sql(CREATE TABLE IF NOT EXISTS lb_bag_conversion (item bigint NOT NULL, conversion numeric NOT NULL))sql",
                R"sql(CREATE TABLE IF NOT EXISTS machine (id bigint NOT NULL, name text NOT NULL))sql",
                R"sql(CREATE VIEW regular_coffees AS SELECT coffees.id, coffees.name, coffees.reference, coffees.unit, coffees.quantity, coffees.category, coffees.origin, coffees.region, coffees.producer, coffees.grade, coffees.milling, coffees.drying FROM coffees WHERE (NOT (coffees.id IN (SELECT decaf_coffees.id FROM decaf_coffees))))sql",
                R"sql(CREATE TABLE IF NOT EXISTS roasting_log ("time" timestamp without time zone NOT NULL, unroasted_id bigint[], unroasted_quantity numeric[], unroasted_total_quantity numeric, roasted_id bigint, roasted_quantity numeric, transaction_type text NOT NULL, annotation text, machine bigint NOT NULL, duration interval, approval boolean, humidity numeric, barometric numeric, indoor_air numeric, outdoor_air numeric, files bigint[]))sql",
                R"sql(CREATE VIEW short_log AS SELECT roasting_log."time", (SELECT items.name FROM items WHERE (items.id = roasting_log.roasted_id)) AS name, roasting_log.unroasted_total_quantity, roasting_log.roasted_quantity, ((((roasting_log.unroasted_total_quantity - roasting_log.roasted_quantity) / roasting_log.unroasted_total_quantity) * (100)::numeric))::numeric(12,2) AS weight_loss, roasting_log.duration FROM roasting_log ORDER BY roasting_log."time")sql",
                R"sql(CREATE FUNCTION add_inventory() RETURNS trigger AS $$ BEGIN UPDATE items SET quantity = quantity + NEW.quantity WHERE id = NEW.item; RETURN NEW; END; $$ LANGUAGE plpgsql)sql",
                R"sql(CREATE FUNCTION bags_in_stock(bigint) RETURNS numeric AS $_$SELECT quantity / (SELECT conversion FROM lb_bag_conversion WHERE item = id) FROM items WHERE id = $1;$_$ LANGUAGE sql IMMUTABLE STRICT)sql",
                R"sql(CREATE FUNCTION log_use() RETURNS trigger AS $$ DECLARE i integer := array_lower(NEW.unroasted_id, 1); u integer := array_upper(NEW.unroasted_id, 1); BEGIN WHILE i <= u LOOP INSERT INTO use VALUES(NEW.time, NEW.unroasted_id[i], NEW.unroasted_quantity[i]); i := i + 1; END LOOP; RETURN NEW; END; $$ LANGUAGE plpgsql)sql",
                R"sql(CREATE FUNCTION replace_inventory() RETURNS trigger AS $$ BEGIN UPDATE items SET quantity = NEW.quantity WHERE id = NEW.item; RETURN NEW; END; $$ LANGUAGE plpgsql)sql",
                R"sql(CREATE FUNCTION subtract_inventory() RETURNS trigger AS $$ BEGIN UPDATE items SET quantity = quantity - NEW.quantity WHERE id = NEW.item; RETURN NEW; END; $$ LANGUAGE plpgsql)sql",
                R"sql(CREATE SEQUENCE files_id_seq START WITH 1 INCREMENT BY 1 NO MAXVALUE NO MINVALUE CACHE 1)sql",
                R"sql(ALTER TABLE files ALTER COLUMN id SET DEFAULT nextval('files_id_seq'::regclass))sql",
                R"sql(ALTER TABLE items ALTER COLUMN id SET DEFAULT nextval('items_id_seq'::regclass))sql",
                R"sql(ALTER TABLE ONLY files ADD CONSTRAINT file_pkey PRIMARY KEY (id))sql",
                R"sql(ALTER TABLE ONLY items ADD CONSTRAINT items_pkey PRIMARY KEY (id))sql",
                R"sql(ALTER TABLE ONLY lb_bag_conversion ADD CONSTRAINT lb_bag_conversion_item_key UNIQUE (item))sql",
                R"sql(ALTER TABLE ONLY roasting_log ADD CONSTRAINT roasting_log_pkey PRIMARY KEY ("time", machine))sql",
                R"sql(CREATE INDEX itemcategories ON items USING btree (category))sql",
                R"sql(CREATE INDEX itemnames ON items USING btree (name))sql",
                R"sql(CREATE INDEX roasting_log_index ON roasting_log USING btree ("time"))sql",
                R"sql(CREATE INDEX transactionitems ON transactions USING btree (item))sql",
                R"sql(CREATE INDEX transactiontimes ON transactions USING btree ("time"))sql",
                R"sql(CREATE TRIGGER add_inventory_trigger AFTER INSERT ON purchase FOR EACH ROW EXECUTE PROCEDURE add_inventory())sql",
                R"sql(CREATE TRIGGER add_inventory_trigger AFTER INSERT ON make FOR EACH ROW EXECUTE PROCEDURE add_inventory())sql",
                R"sql(CREATE TRIGGER log_use_trigger AFTER INSERT ON roasting_log FOR EACH ROW EXECUTE PROCEDURE log_use())sql",
                R"sql(CREATE TRIGGER replace_inventory_trigger AFTER INSERT ON inventory FOR EACH ROW EXECUTE PROCEDURE replace_inventory())sql",
                R"sql(CREATE TRIGGER subtract_inventory_trigger AFTER INSERT ON loss FOR EACH ROW EXECUTE PROCEDURE subtract_inventory())sql",
                R"sql(CREATE TRIGGER subtract_inventory_trigger AFTER INSERT ON sale FOR EACH ROW EXECUTE PROCEDURE subtract_inventory())sql",
                R"sql(CREATE TRIGGER subtract_inventory_trigger AFTER INSERT ON use FOR EACH ROW EXECUTE PROCEDURE subtract_inventory())sql",
                R"sql(ALTER TABLE ONLY item_files ADD CONSTRAINT item_files_item_fkey FOREIGN KEY (item) REFERENCES items(id))sql",
                R"sql(ALTER TABLE ONLY transactions ADD CONSTRAINT transactions_item_fkey FOREIGN KEY (item) REFERENCES items(id))sql",
                R"sql(INSERT INTO MarvokFeatures (feature, enabled, version) VALUES('base-features', TRUE, 1))sql",
};

// The person column added to transactions reaches its child tables through inheritance, but
// roasting_log is no child and needs its own. The log_person triggers fire before the insert
// because only then can a changed NEW be stored. The running balance folds transactions in time
// order from 0: PURCHASE 100 gives 100, USE 30 gives 70, INVENTORY 65 sets 65 whatever came
// before, and SALE 5 gives 60. item_history must list its columns in the order of
// item_transaction_with_balance. The closing DROP names a function that no step here creates; on a
// new database it fails and is passed over.
const char* const step2[] = {
    R"sql(ALTER TABLE transactions ADD COLUMN person text DEFAULT NULL)sql",
    R"sql(ALTER TABLE roasting_log ADD COLUMN person text DEFAULT NULL)sql",
    R"sql(CREATE OR REPLACE FUNCTION log_session_user() RETURNS trigger AS $$ BEGIN NEW.person := session_user; RETURN NEW; END; $$ LANGUAGE plpgsql)sql",
    R"sql(CREATE TRIGGER log_person BEFORE INSERT ON inventory FOR EACH ROW EXECUTE PROCEDURE log_session_user())sql",
    R"sql(CREATE TRIGGER log_person BEFORE INSERT ON loss FOR EACH ROW EXECUTE PROCEDURE log_session_user())sql",
    R"sql(CREATE TRIGGER log_person BEFORE INSERT ON make FOR EACH ROW EXECUTE PROCEDURE log_session_user())sql",
    R"sql(CREATE TRIGGER log_person BEFORE INSERT ON purchase FOR EACH ROW EXECUTE PROCEDURE log_session_user())sql",
    R"sql(CREATE TRIGGER log_person BEFORE INSERT ON sale FOR EACH ROW EXECUTE PROCEDURE log_session_user())sql",
    R"sql(CREATE TRIGGER log_person BEFORE INSERT ON use FOR EACH ROW EXECUTE PROCEDURE log_session_user())sql",
    R"sql(CREATE TRIGGER log_person BEFORE INSERT ON roasting_log FOR EACH ROW EXECUTE PROCEDURE log_session_user())sql",
    R"sql(UPDATE MarvokFeatures SET version = 2 WHERE feature = 'base-features')sql",
    R"sql(CREATE TYPE transaction_type AS (type text, quantity numeric))sql",
    R"sql(CREATE FUNCTION update_balance(numeric, transaction_type) RETURNS numeric AS $$ BEGIN CASE $2.type WHEN 'PURCHASE', 'MAKE' THEN RETURN $1 + $2.quantity; WHEN 'INVENTORY' THEN RETURN $2.quantity; WHEN 'USE', 'SALE', 'LOSS' THEN RETURN $1 - $2.quantity; END CASE; END; $$ LANGUAGE plpgsql STRICT)sql",
    R"sql(CREATE AGGREGATE transaction_balance (BASETYPE = transaction_type, SFUNC = update_balance, STYPE = numeric, INITCOND = '0'))sql",
    R"sql(CREATE OR REPLACE FUNCTION item_history(bigint) RETURNS SETOF item_transaction_with_balance AS $$ SELECT time, item, quantity, cost, vendor, reason, customer, type, transaction_balance((type, quantity)::transaction_type) OVER (PARTITION BY item ORDER BY time ASC) AS balance FROM all_transactions WHERE item = $1; $$ LANGUAGE SQL)sql",
    R"sql(DROP FUNCTION calculate_inventory_balance())sql",
};

// One notification per statement, not per row, tells listeners that the log has changed. The
// return value of an AFTER trigger is ignored, hence the NULL. This step writes no version: a
// database at 2 runs it together with step4, which records 4, so the number 3 is not stored by
// these steps.
const char* const step3[] = {
    R"sql(CREATE OR REPLACE FUNCTION notify_roasting_log_change() RETURNS TRIGGER AS $$ BEGIN NOTIFY RoastingLogChange; RETURN NULL; END; $$ LANGUAGE plpgsql)sql",
    R"sql(CREATE TRIGGER notify_roasting_log_change AFTER INSERT OR UPDATE ON roasting_log FOR EACH STATEMENT EXECUTE PROCEDURE notify_roasting_log_change())sql",
};

// The version goes from 2 straight to 4 here, so if this UPDATE does not get through, the next
// check runs step3 again as well.
const char* const step4[] = {
    R"sql(CREATE OR REPLACE FUNCTION log_make_update() RETURNS trigger AS $$ BEGIN IF NEW.roasted_quantity <> OLD.roasted_quantity AND NEW.roasted_quantity IS NOT NULL THEN INSERT INTO make (time, item, quantity) VALUES(NEW.time, NEW.roasted_id, NEW.roasted_quantity); END IF; RETURN NEW; END; $$ LANGUAGE plpgsql)sql",
    R"sql(UPDATE MarvokFeatures SET version = 4 WHERE feature = 'base-features')sql",
};

// The table must exist before step8 can attach its change trigger to it. The version is written by
// an UPDATE, which changes nothing without the base-features row that step1 inserts.
const char* const step5[] = {
    R"sql(CREATE TABLE IF NOT EXISTS reminders (id bigserial PRIMARY KEY NOT NULL, reminder text NOT NULL))sql",
    R"sql(UPDATE MarvokFeatures SET version = 5 WHERE feature = 'base-features')sql",
};

// Here loss is a number kept for an item, not the loss table of step1. step8 adds the spec column
// to this table, so this step has to come first.
const char* const step6[] = {
    R"sql(CREATE TABLE IF NOT EXISTS roasting_specification ("time" timestamp without time zone NOT NULL, item bigint NOT NULL, loss numeric, tolerance numeric, notes text))sql",
    R"sql(UPDATE MarvokFeatures SET version = 6 WHERE feature = 'base-features')sql",
};

// Replacing a function leaves the triggers from step1 and step2 in place, and they call the new
// body from then on. A person given by the inserting statement is now kept, and only a null is
// filled with session_user, which is what the lookup of an already stored batch in BatchSave
// counts on. log_use now acts only on ROAST rows and hands the person on to each use row; it can
// do so because log_person runs before the insert and log_use after it. A null or empty id array
// gives null bounds, so the loop is not entered.
const char* const step7[] = {
    R"sql(CREATE TABLE IF NOT EXISTS marvok_users(name TEXT PRIMARY KEY NOT NULL, password TEXT, active boolean NOT NULL, auto_login boolean NOT NULL))sql",
    R"sql(CREATE OR REPLACE FUNCTION log_session_user() RETURNS trigger AS $$ BEGIN IF NEW.person IS NULL THEN NEW.person := session_user; END IF; RETURN NEW; END; $$ LANGUAGE plpgsql)sql",
    R"sql(CREATE OR REPLACE FUNCTION log_use() RETURNS trigger AS $$ DECLARE i integer := array_lower(NEW.unroasted_id, 1); u integer := array_upper(NEW.unroasted_id, 1); BEGIN IF NEW.transaction_type = 'ROAST' THEN WHILE i <= u LOOP INSERT INTO use (time, item, quantity, person) VALUES(NEW.time, NEW.unroasted_id[i], NEW.unroasted_quantity[i], NEW.person); i := i + 1; END LOOP; END IF; RETURN NEW; END; $$ LANGUAGE plpgsql)sql",
    R"sql(CREATE OR REPLACE FUNCTION log_make() RETURNS trigger AS $$ BEGIN IF NEW.roasted_quantity IS NOT NULL THEN INSERT INTO make (time, item, quantity, person) VALUES(NEW.time, NEW.roasted_id, NEW.roasted_quantity, NEW.person); END IF; RETURN NEW; END; $$ LANGUAGE plpgsql)sql",
    R"sql(CREATE TABLE IF NOT EXISTS sample_roast_profiles("time" timestamp without time zone NOT NULL, profile_name TEXT NOT NULL, file bigint NOT NULL))sql",
    R"sql(UPDATE MarvokFeatures SET version = 7 WHERE feature = 'base-features')sql",
};

// Statement triggers in PostgreSQL fire for the table that a statement names, not for its parent,
// so each child of transactions gets its own trigger calling the shared function. A purchase or a
// sale therefore sends two notifications, its own and TransactionsChange. Notifications go out at
// commit, and equal ones within a transaction are merged: a roast that takes three coffees inserts
// three use rows but reaches listeners as one TransactionsChange. Invoice lines share the channel
// of invoices, and only scheduled_roasts also reports TRUNCATE.
const char* const step8[] = {
    R"sql(ALTER TABLE roasting_specification ADD COLUMN spec jsonb)sql",
    R"sql(ALTER TABLE roasting_log ADD COLUMN additional_data jsonb)sql",
    R"sql(CREATE TABLE IF NOT EXISTS scheduled_roasts (id bigserial PRIMARY KEY, machine bigint, "time" timestamp without time zone, data jsonb NOT NULL))sql",
    R"sql(CREATE OR REPLACE FUNCTION notify_scheduled_roasts_changed() RETURNS trigger AS $$ BEGIN NOTIFY ScheduledRoastsChange; RETURN NULL; END; $$ LANGUAGE plpgsql)sql",
    R"sql(CREATE TRIGGER notify_scheduled_roasts_changed AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON scheduled_roasts FOR EACH STATEMENT EXECUTE PROCEDURE notify_scheduled_roasts_changed())sql",
    R"sql(CREATE OR REPLACE FUNCTION notify_transactions_changed() RETURNS trigger AS $$ BEGIN NOTIFY TransactionsChange; RETURN NULL; END; $$ LANGUAGE plpgsql)sql",
    R"sql(CREATE TRIGGER notify_transactions_changed AFTER INSERT OR UPDATE OR DELETE ON transactions FOR EACH STATEMENT EXECUTE PROCEDURE notify_transactions_changed())sql",
    R"sql(CREATE OR REPLACE FUNCTION notify_purchase_changed() RETURNS trigger AS $$ BEGIN NOTIFY PurchaseChange; RETURN NULL; END; $$ LANGUAGE plpgsql)sql",
    R"sql(CREATE TRIGGER notify_purchase_changed AFTER INSERT OR UPDATE OR DELETE ON purchase FOR EACH STATEMENT EXECUTE PROCEDURE notify_purchase_changed())sql",
    R"sql(CREATE OR REPLACE FUNCTION notify_sale_changed() RETURNS trigger AS $$ BEGIN NOTIFY SaleChange; RETURN NULL; END; $$ LANGUAGE plpgsql)sql",
    R"sql(CREATE TRIGGER notify_sale_changed AFTER INSERT OR UPDATE OR DELETE ON sale FOR EACH STATEMENT EXECUTE PROCEDURE notify_sale_changed())sql",
    R"sql(CREATE OR REPLACE FUNCTION notify_invoices_changed() RETURNS trigger AS $$ BEGIN NOTIFY InvoicesChange; RETURN NULL; END; $$ LANGUAGE plpgsql)sql",
    R"sql(CREATE TRIGGER nofify_invoices_changed AFTER INSERT OR UPDATE OR DELETE ON invoices FOR EACH STATEMENT EXECUTE PROCEDURE notify_invoices_changed())sql",
    R"sql(CREATE TRIGGER notify_invoices_changed AFTER INSERT OR UPDATE OR DELETE ON invoice_items FOR EACH STATEMENT EXECUTE PROCEDURE notify_invoices_changed())sql",
    R"sql(CREATE TRIGGER notify_transactions_changed AFTER INSERT OR UPDATE OR DELETE ON inventory FOR EACH STATEMENT EXECUTE PROCEDURE notify_transactions_changed())sql",
    R"sql(CREATE TRIGGER notify_transactions_changed AFTER INSERT OR UPDATE OR DELETE ON loss FOR EACH STATEMENT EXECUTE PROCEDURE notify_transactions_changed())sql",
    R"sql(CREATE TRIGGER notify_transactions_changed AFTER INSERT OR UPDATE OR DELETE ON make FOR EACH STATEMENT EXECUTE PROCEDURE notify_transactions_changed())sql",
    R"sql(CREATE TRIGGER notify_transactions_changed AFTER INSERT OR UPDATE OR DELETE ON purchase FOR EACH STATEMENT EXECUTE PROCEDURE notify_transactions_changed())sql",
    R"sql(CREATE TRIGGER notify_transactions_changed AFTER INSERT OR UPDATE OR DELETE ON sale FOR EACH STATEMENT EXECUTE PROCEDURE notify_transactions_changed())sql",
    R"sql(CREATE TRIGGER notify_transactions_changed AFTER INSERT OR UPDATE OR DELETE ON use FOR EACH STATEMENT EXECUTE PROCEDURE notify_transactions_changed())sql",
    R"sql(CREATE OR REPLACE FUNCTION notify_reminders_changed() RETURNS trigger AS $$ BEGIN NOTIFY RemindersChange; RETURN NULL; END; $$ LANGUAGE plpgsql)sql",
    R"sql(CREATE TRIGGER notify_reminders_changed AFTER INSERT OR UPDATE OR DELETE ON reminders FOR EACH STATEMENT EXECUTE PROCEDURE notify_reminders_changed())sql",
    R"sql(UPDATE MarvokFeatures SET version = 8 WHERE feature = 'base-features')sql",
};

// coffee_sample_items inherits from items, so step1 must have run; a query on items then finds the
// samples too, and their ids come from the sequence that items uses. The feature row goes in last:
// if the run is broken off before it, the stored version still reads 0 and the next check runs
// these statements again.
const char* const sampleRoastingStep[] = {
    R"sql(CREATE TABLE IF NOT EXISTS item_attributes (id bigserial PRIMARY KEY NOT NULL, name text NOT NULL))sql",
    R"sql(CREATE TABLE IF NOT EXISTS coffee_sample_items(arrival timestamp without time zone, vendor text, attribute_ids bigint[], attribute_values text[], item_id bigint) INHERITS (items))sql",
    R"sql(INSERT INTO MarvokFeatures (feature, enabled, version) VALUES('sample-roasting', TRUE, 1))sql",
};
// Indexes for the reports' statements, which look up names and batches
// by id once per row: the children of items inherit no index from it,
// and nothing indexes the batches by roasted item. Names go into the id
// indexes so that a lookup is answered from the index alone. A feature of
// its own, after the sample tables, so the base versions keep their
// meaning.
const char* const reportIndexStep[] = {
    R"sql(CREATE INDEX IF NOT EXISTS item_names_by_id ON items USING btree (id, name))sql",
    R"sql(CREATE INDEX IF NOT EXISTS coffee_names_by_id ON coffees USING btree (id, name))sql",
    R"sql(CREATE INDEX IF NOT EXISTS decaf_coffee_names_by_id ON decaf_coffees USING btree (id, name))sql",
    R"sql(CREATE INDEX IF NOT EXISTS coffee_sample_item_names_by_id ON coffee_sample_items USING btree (id, name))sql",
    R"sql(CREATE INDEX IF NOT EXISTS roasting_log_roasted_id ON roasting_log USING btree (roasted_id))sql",
    R"sql(INSERT INTO MarvokFeatures (feature, enabled, version) VALUES('report-indexes', TRUE, 1))sql",
};

// One step's statements as a half-open range over an array above. The arrays differ in length and
// so in type, and a pair of pointers lets them share one table and one run(). It owns nothing; the
// arrays are static and outlive it.
struct Step
{
    const char* const* begin;
    const char* const* end;
};

// Position gives the version: entry n - 1 is the step for version n, so entries may be appended
// but not reordered or removed. A ninth entry would run on databases at 8 and would have to record
// version 9 itself, or it would run again at every check. In step1, stock follows from triggers: a
// roast of items 3 and 7 with quantities 10 and 5.5 makes two use rows, and each of them lowers
// the quantity of its item.
const Step baseSteps[] = {
    {std::begin(step1), std::end(step1)}, {std::begin(step2), std::end(step2)},
    {std::begin(step3), std::end(step3)}, {std::begin(step4), std::end(step4)},
    {std::begin(step5), std::end(step5)}, {std::begin(step6), std::end(step6)},
    {std::begin(step7), std::end(step7)}, {std::begin(step8), std::end(step8)},
};

// Statements that fail (an object that exists already, a missing privilege)
// are passed over on purpose: the check must get as far as it can.
void run(QSqlQuery& query, const Step& step)
{
    // Array order is part of a step: a trigger needs its function and table first, and a view
    // needs the tables it reads.
    for (const char* const* statement = step.begin; statement != step.end; ++statement) {
        // The result is dropped. This needs each statement to commit by itself: inside an open
        // transaction PostgreSQL would refuse everything after the first failure until a rollback,
        // and one existing object would stop the whole step.
        query.exec(QString::fromUtf8(*statement));
    }
}

// The stored version of a feature, or 0 when the feature has no row.
int storedVersion(QSqlQuery& query, const char* statement)
{
    // A failed query and an empty result both end at 0, so a missing table or row counts as
    // nothing installed. next() must come first, since a fresh result stands before its first row.
    if (query.exec(QString::fromUtf8(statement)) && query.next()) {
        // Columns count from 0, so 2 is the third one; callers must select feature, enabled and
        // version in that order. A null version converts to 0, and the enabled flag is not
        // consulted.
        return query.value(2).toInt();
    }
    return 0;
}

} // namespace

CheckDatabase::CheckDatabase()
    : RequestInfo(Request_Delegated)
{
}

// Works in three stages on the given connection: the base versions, then sample roasting, then the
// report indexes. That order is needed, since the sample table inherits from items and one of the
// indexes is on the sample table. On a database that is up to date it sends the two setup
// statements and three version queries, and runs no step.
void CheckDatabase::usePsqlConnection(QSqlDatabase& database)
{
    QSqlQuery query(database);
    // Keeps PostgreSQL from sending a notice for each IF NOT EXISTS that finds its object. It is a
    // session setting, so it stays in force on this connection after the method returns.
    query.exec(QStringLiteral("SET client_min_messages = warning"));
    // Must come before the first version query. The primary key allows one row per feature, so
    // repeating a step's INSERT for a recorded feature fails instead of adding a second row.
    query.exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS MarvokFeatures (feature TEXT PRIMARY KEY, enabled boolean, version bigint)"));
    // Read once, before the loop. The steps change the stored version as they go, but which steps
    // run is decided by the version found at the start.
    const int baseVersion = storedVersion(
        query,
        "SELECT feature, enabled, version FROM MarvokFeatures WHERE feature = 'base-features'");
    // Counts from 1, as the versions do. With 6 stored, 1 to 6 are skipped and 7 and 8 run; with 0
    // all eight run, and with 8 or more none.
    for (int number = 1; number <= int(std::size(baseSteps)); ++number) {
        if (number > baseVersion) {
            run(query, baseSteps[number - 1]);
        }
    }
    // This feature has its own row and its own numbering, so a 1 here says nothing about the base
    // version.
    const int sampleVersion = storedVersion(
        query,
        "SELECT feature, enabled, version FROM MarvokFeatures WHERE feature = 'sample-roasting'");
    // The feature has a single version, so one comparison does the work of the loop above. A
    // second version would need its own array and its own test.
    if (sampleVersion < 1) {
        run(query, {std::begin(sampleRoastingStep), std::end(sampleRoastingStep)});
    }
    const int indexVersion = storedVersion(
        query,
        "SELECT feature, enabled, version FROM MarvokFeatures WHERE feature = 'report-indexes'");
    // The step's INSERT stores 1, which makes this false at the next check. If the indexes were
    // made but the row was not, a repeat passes over them through IF NOT EXISTS and adds the row.
    if (indexVersion < 1) {
        run(query, {std::begin(reportIndexStep), std::end(reportIndexStep)});
    }
}
