/*
 * Builds the SQL that creates missing daily cash-ups, relinks shifts and totals each open cash-up,
 * and runs it through the process-wide GenericDB. Relink executes the insert and link statements
 * and checks for shifts left without a cash-up. It then calls UpdateCashPostTotals for every
 * unposted cash-up in ID order, all inside one Transaction, and any exception ends the run
 * uncommitted and becomes the failure text. Outcome turns the run's record into the messages
 * returned by the public overloads, which differ only in where progress is shown.
 */
#include "modCashupRelink.h"

#include "FActivity.h"

#include "framework/clsEZXException.h"
#include "framework/clsGenericDB.h"
#include "framework/modWaitCursor.h"
#include "platform/DbError.h"
#include "platform/SqlDays.h"
#include "platform/SqlQuery.h"

#include <QCoreApplication>
#include <QVariantMap>

using namespace cashuprelink;

namespace {

// The amount columns of TILLPOST and CASHPOST, in the order the suite lists them.
constexpr const char *kTotals[] = {
    "Coupons",   "Cheques",    "Cash",        "CrCards",       "PettyCash", "GRVs",
    "DrvFloat",  "FloatIssue", "Float",       "Wages",         "AdditBank", "TotSales",
    "Discounts", "OverRings",  "NetSales",    "DelivChg",      "Vat",       "NetoVat",
    "Debtors",   "Difference", "CashupTotal", "ExcludedSales", "Gratuity",
};

// Gives one aggregate per total, e.g. "sum([Cash]) AS [Cash]", so each result column keeps the
// CASHPOST column's name.
QString SumsSql()
{
    QStringList sums;
    for (const char *column : kTotals)
        sums << QStringLiteral("sum([%1]) AS [%1]").arg(QLatin1String(column));
    return QStringLiteral("SELECT ") + sums.join(QStringLiteral(", "))
        + QStringLiteral(" FROM TillPost WHERE fkCashPostID = :CashPostID");
}

// Each parameter is named after its column ("[Cash] = :Cash"), which is why UpdateCashPostTotals
// keys its values by the kTotals names; POSTED = 0 makes a posted cash-up's update touch no row.
QString UpdateTotalsSql()
{
    QStringList sets;
    for (const char *column : kTotals)
        sets << QStringLiteral("[%1] = :%1").arg(QLatin1String(column));
    return QStringLiteral("UPDATE CashPost SET ") + sets.join(QStringLiteral(", "))
        + QStringLiteral(" WHERE CashPostID = :CashPostID AND POSTED = 0");
}

// Creates the noon cash-up of every day that has shifts and no cash-up at all (an existing
// one counts whatever its time of day or posted state).
QString InsertMissingDaysSql(const platform::SqlConnection &c)
{
    const QString shift = QStringLiteral("TILLPOST.[DATE]");
    // DISTINCT over the noon value gives one new cash-up per day, however many shifts fall on it.
    return QStringLiteral("INSERT INTO CASHPOST ([DATE], POSTED) SELECT DISTINCT ")
        + platform::sqldays::NoonOfDay(c.Dialect(), shift)
        + QStringLiteral(", 0 FROM TILLPOST WHERE TILLPOST.[DATE] IS NOT NULL AND NOT EXISTS "
                         "(SELECT 1 FROM CASHPOST C WHERE C.[DATE] >= ")
        + platform::sqldays::StartOfDay(c.Dialect(), shift) + QStringLiteral(" AND C.[DATE] < ")
        + platform::sqldays::StartOfNextDay(c.Dialect(), shift) + QLatin1Char(')');
}

// Points every shift that no posted cash-up holds at the open cash-up of its day.
QString LinkShiftsSql(const platform::SqlConnection &c)
{
    const QString shift = QStringLiteral("TILLPOST.[DATE]");
    const QString openOfTheDay
        = QStringLiteral("FROM CASHPOST C WHERE C.POSTED = 0 AND C.[DATE] >= ")
        + platform::sqldays::StartOfDay(c.Dialect(), shift) + QStringLiteral(" AND C.[DATE] < ")
        + platform::sqldays::StartOfNextDay(c.Dialect(), shift);
    // WHERE EXISTS keeps the subquery from setting a shift to NULL when its day has no open
    // cash-up, and NOT EXISTS leaves shifts already in a posted cash-up where they are.
    return QStringLiteral("UPDATE TILLPOST SET FKCASHPOSTID = (SELECT MIN(C.CASHPOSTID) ")
        + openOfTheDay + QStringLiteral(") WHERE EXISTS (SELECT 1 ") + openOfTheDay
        + QStringLiteral(") AND NOT EXISTS (SELECT 1 FROM CASHPOST P WHERE P.CASHPOSTID = "
                         "TILLPOST.FKCASHPOSTID AND P.POSTED <> 0)");
}

struct TRelinkRun
{
    bool Updated = false;
    QString Failure; // the reason, when not updated
    bool SomeUnassigned = false;
};

platform::SqlConnection &RunnerConnection()
{
    // Throws instead of returning null, so the callers' catch blocks turn a missing connection
    // into a failure.
    if (!GenericDB || !GenericDB->Connection())
        throw platform::DbError(QStringLiteral("The database connection is not open."));
    return *GenericDB->Connection();
}

// The whole run in one transaction; shows nothing.
TRelinkRun Relink(const QDateTime &dayStart, TActivityProgress &progress)
{
    TRelinkRun outcome;
    try {
        progress.SetMin(1);
        progress.AdvanceBy(1);
        progress.SetAutoStep(true);

        platform::SqlConnection &connection = RunnerConnection();
        platform::Transaction transaction(connection);
        // The insert must come first so that the link statement finds an open cash-up for each day
        // that had none.
        GenericDB->ExecSQL(InsertMissingDaysSql(connection));
        GenericDB->ExecSQL(LinkShiftsSql(connection));

        // The shared query may still hold another caller's SQL and parameters, so it is closed and
        // emptied before reuse.
        platform::SqlQuery &check = GenericDB->Query();
        check.Close();
        check.ClearParams();
        check.SQL().clear();
        // A shift whose FKCASHPOSTID matches no cash-up joins to NULLs and is found here.
        check.SQL() << QStringLiteral("SELECT * FROM TILLPOST")
                    << QStringLiteral(
                           "LEFT JOIN CASHPOST ON CASHPOST.CASHPOSTID=TILLPOST.FKCASHPOSTID")
                    << QStringLiteral("WHERE CASHPOST.[DATE] IS NULL");
        check.Open();
        outcome.SomeUnassigned = !check.IsEmpty();
        check.Close();

        platform::SqlQuery cashups(&connection);
        cashups.SetSQL(
            QStringLiteral("SELECT CASHPOSTID, [DATE], POSTED FROM CASHPOST ORDER BY CASHPOSTID"));
        cashups.Open();
        // One step per cash-up, posted or not, plus the step already advanced; e.g. 4 cash-ups
        // give a maximum of 5.
        progress.SetMax(cashups.RecordCount() + 1);
        for (cashups.First(); !cashups.Eof(); cashups.Next()) {
            if (!cashups.FieldByName("POSTED").AsBoolean()) {
                QString error;
                const QDateTime day = cashups.FieldByName("DATE").AsDateTime().date().startOfDay();
                // A failed total update is rethrown so that the whole run, not just this cash-up,
                // is discarded.
                if (!UpdateCashPostTotals(cashups.FieldByName("CASHPOSTID").AsInteger(), day,
                                          dayStart, &error))
                    throw platform::DbError(error);
            }
            progress.ShowStep(kStepText);
        }
        cashups.Close();
        transaction.Commit();
        outcome.Updated = true;
    } catch (const std::exception &e) {
        outcome.Failure = ExceptionMessage(e);
        outcome.SomeUnassigned = false; // what was found has been rolled back
    }
    return outcome;
}

TRelinkOutcome Outcome(const TRelinkRun &run)
{
    if (!run.Updated)
        return {false, {TFailure::Raised(kFailureLead, run.Failure, kRaisedIn, TRaisedIn::Note)}};
    TRelinkOutcome outcome {true, {}};
    if (run.SomeUnassigned)
        outcome.Messages << TFailure::Info(kNotAllAssigned);
    outcome.Messages << TFailure::Info(kUpdated);
    return outcome;
}

} // namespace

bool UpdateCashPostTotals(int CashPostID, const QDateTime & /*Day*/, const QDateTime & /*DayStart*/,
                          QString *error)
{
    try {
        platform::SqlConnection &connection = RunnerConnection();
        platform::SqlQuery sums(&connection);
        sums.SetSQL(SumsSql());
        sums.SetParam(QStringLiteral("CashPostID"), CashPostID);
        sums.Open();
        QVariantMap values;
        values.insert(QStringLiteral("CashPostID"), CashPostID);
        for (const char *column : kTotals) {
            // A sum over no shifts is NULL and reads as 0.
            const platform::Currency amount = sums.IsEmpty()
                ? platform::Currency()
                : sums.FieldByName(QLatin1String(column)).AsCurrency();
            values.insert(QLatin1String(column), amount.ToDouble());
        }
        sums.Close();

        platform::SqlQuery update(&connection);
        update.SetSQL(UpdateTotalsSql());
        update.SetParams(values);
        update.ExecSQL();
        return true;
    } catch (const std::exception &e) {
        if (error)
            *error = ExceptionMessage(e);
        return false;
    }
}

TRelinkOutcome LinkAllTillsToDailyShopCashups(const QDateTime &DayStart,
                                              TActivityProgress &progress)
{
    // The hourglass stays for the whole run and goes when wait is destroyed on return.
    TWaitCursor wait;
    return Outcome(Relink(DayStart, progress));
}

TRelinkOutcome LinkAllTillsToDailyShopCashups(const QDateTime &DayStart)
{
    TWaitCursor wait;
    TfrmActivity activity;
    activity.show();
    QCoreApplication::processEvents(); // on screen before the first statement runs
    return Outcome(Relink(DayStart, activity));
}
