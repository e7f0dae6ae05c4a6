#pragma once

// The relinking on a temporary database: shifts and cash-ups in a few lines, whole tables
// as text for comparing, the progress as the run reported it, and a scripted responder
// that answers every message OK.

#include "../support/TestDatabase.h"

#include "settings/ActivityProgress.h"
#include "settings/modCashupRelink.h"

#include "framework/clsGenericDB.h"
#include "framework/modMsgDlgs.h"
#include "platform/DialogSeam.h"
#include "platform/SqlQuery.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace cashuprelinktest {

// The amount columns in the order the suite lists them.
inline const QStringList kTotals = {
    "Coupons",   "Cheques",    "Cash",        "CrCards",       "PettyCash", "GRVs",
    "DrvFloat",  "FloatIssue", "Float",       "Wages",         "AdditBank", "TotSales",
    "Discounts", "OverRings",  "NetSales",    "DelivChg",      "Vat",       "NetoVat",
    "Debtors",   "Difference", "CashupTotal", "ExcludedSales", "Gratuity",
};

// The bar as a progress bar would hold it, and every step's position and time.
class RecordingProgress : public TActivityProgress
{
public:
    void SetMin(int value) override { Min = value; }
    void SetMax(int value) override { Max = value; }
    void AdvanceBy(int n) override
    {
        if (n == m_lastAdvance)
            return;
        m_lastAdvance = n;
        Position += n;
        Positions.push_back(Position);
    }
    void SetAutoStep(bool on) override { m_autoStep = on; }
    void ShowStep(const QString &text) override
    {
        if (m_autoStep)
            ++Position;
        Texts << text;
        Positions.push_back(Position);
        const qint64 now = m_clock.nsecsElapsed();
        LongestGapNs = std::max(LongestGapNs, now - m_lastNs);
        m_lastNs = now;
    }
    // Starts the clock the longest gap is measured from (the run's start).
    void StartClock()
    {
        m_clock.start();
        m_lastNs = 0;
        LongestGapNs = 0;
    }
    // Closes the last gap: from the last step to the run's end.
    void StopClock() { LongestGapNs = std::max(LongestGapNs, m_clock.nsecsElapsed() - m_lastNs); }

    int Min = 0;
    int Max = 100;
    int Position = 0;
    std::vector<int> Positions;
    QStringList Texts;
    qint64 LongestGapNs = 0;

private:
    int m_lastAdvance = 0;
    bool m_autoStep = false;
    QElapsedTimer m_clock;
    qint64 m_lastNs = 0;
};

class CashupRelinkFixture : public ::testing::Test
{
protected:
    CashupRelinkFixture()
        : Runner(std::make_unique<TGenericDB>(&Db.Connection()))
    {
        GenericDB = Runner.get();
    }
    ~CashupRelinkFixture() override { GenericDB = nullptr; }

    // One till shift; cash and the other amounts given, everything else 0.
    void Shift(int tillId, const QString &date, double cash, const QVariantMap &amounts = {},
               const QVariant &cashPostId = QVariant())
    {
        QStringList columns {"TillID", "[Date]", "Cash", "FKCASHPOSTID"};
        QStringList values {QString::number(tillId), Quote(date), QString::number(cash, 'g', 17),
                            cashPostId.isNull() ? QStringLiteral("NULL") : cashPostId.toString()};
        for (auto it = amounts.cbegin(); it != amounts.cend(); ++it) {
            columns << "[" + it.key() + "]";
            values << QString::number(it.value().toDouble(), 'g', 17);
        }
        Db.Exec("INSERT INTO TILLPOST (" + columns.join(", ") + ") VALUES (" + values.join(", ")
                + ")");
    }

    void CashPost(int id, const QString &date, bool posted, double cash)
    {
        Db.Exec(QStringLiteral("INSERT INTO CASHPOST (CASHPOSTID, [DATE], POSTED, Cash) VALUES "
                               "(%1, %2, %3, %4)")
                    .arg(id)
                    .arg(Quote(date))
                    .arg(posted ? 1 : 0)
                    .arg(cash));
    }

    static QString Quote(const QString &text) { return "'" + text + "'"; }

    // Every row of a table, one line each, in key order.
    QStringList Table(const QString &table, const QString &key)
    {
        platform::SqlQuery q(&Db.Connection());
        q.SetSQL("SELECT * FROM " + table + " ORDER BY " + key);
        q.Open();
        QStringList rows;
        for (q.First(); !q.Eof(); q.Next()) {
            QStringList cells;
            for (int i = 0; i < q.FieldCount(); ++i)
                cells << q.FieldName(i) + "=" + q.Field(i).Value().toString();
            rows << cells.join(" ");
        }
        return rows;
    }
    QStringList Tables() { return Table("CASHPOST", "CASHPOSTID") + Table("TILLPOST", "ShiftNum"); }

    // The cash-up a shift points at, by its date.
    QString CashupDateOfShift(int shiftNum)
    {
        return Db
            .Scalar(QStringLiteral("SELECT C.[DATE] FROM TILLPOST T JOIN CASHPOST C ON "
                                   "C.CASHPOSTID = T.FKCASHPOSTID WHERE T.ShiftNum = %1")
                        .arg(shiftNum))
            .toString();
    }

    bool Run()
    {
        Progress.StartClock();
        const qsizetype shownBefore = Dialogs.Requests().size();
        const TRelinkOutcome outcome
            = LinkAllTillsToDailyShopCashups(QDateTime(QDate(2026, 1, 1), QTime(5, 0)), Progress);
        Progress.StopClock();
        // The run shows nothing itself; its caller shows what it handed back, as the window does.
        EXPECT_EQ(Dialogs.Requests().size(), shownBefore);
        ShowFailures(outcome.Messages);
        return outcome.Updated;
    }

    QStringList Messages() const
    {
        QStringList texts;
        for (const auto &r : Dialogs.Requests())
            texts << r.Text;
        return texts;
    }

    testsupport::TestDatabase Db;
    std::unique_ptr<TGenericDB> Runner;
    platform::ScriptedResponder Dialogs {platform::DialogAnswer(platform::mrOk)};
    RecordingProgress Progress;
};

} // namespace cashuprelinktest
