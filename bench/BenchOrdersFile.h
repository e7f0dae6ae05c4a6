/*
 * The constructor opens an existing file read-write, starts a transaction and prepares four insert
 * statements. Each Add method binds its values to one of them, steps it and resets it for the next
 * call. Nothing is committed until CommitAndAnalyze, so an object destroyed without that call
 * leaves its inserts uncommitted.
 */
#pragma once

// Writes a benchmark's order history straight through the sqlite3 C API (a loader, not
// the layer under test): shifts, invoices, line items and makers, in one transaction.
// Throws std::runtime_error with SQLite's text on any failure.

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>

#include <sqlite3.h>

#include <stdexcept>

class BenchOrdersFile
{
public:
    // Compares a return code with the one the call must give, which is SQLITE_DONE for a step, and
    // throws the connection's latest message otherwise.
    static void Check(int rc, sqlite3 *db, int expected = SQLITE_OK)
    {
        if (rc != expected)
            throw std::runtime_error(sqlite3_errmsg(db));
    }

    explicit BenchOrdersFile(const QString &file)
    {
        // Without SQLITE_OPEN_CREATE the file must already exist and hold the tables these
        // statements name.
        Check(sqlite3_open_v2(QFile::encodeName(file).constData(), &m_db, SQLITE_OPEN_READWRITE,
                              nullptr),
              m_db);
        // Every insert from here on belongs to this one transaction until CommitAndAnalyze commits
        // it.
        Exec("BEGIN");
        Prepare(m_shift, "INSERT INTO Tillpost (ShiftNum, TillID, [Date]) VALUES (?, ?, ?)");
        Prepare(m_invoice,
                "INSERT INTO Invoices (InvoiceNum, OrderNum, Prepared, ShiftNum, Cashier, [Date], "
                "Status) "
                "VALUES (?, ?, ?, ?, 'Cashier', ?, ?)");
        Prepare(
            m_line,
            "INSERT INTO LineItem (InvoiceNum, LineNum, Code, Quantity, [Size], ItemDesc, [Date]) "
            "VALUES (?, ?, ?, ?, ?, ?, ?)");
        Prepare(m_maker,
                "INSERT INTO GYStaffLinkInvoices (fkEmpNum, fkInvoiceNum) VALUES ('7', ?)");
    }
    ~BenchOrdersFile()
    {
        for (sqlite3_stmt *stmt : {m_shift, m_invoice, m_line, m_maker})
            sqlite3_finalize(stmt);
        sqlite3_close_v2(m_db);
    }
    // Copies are deleted because the destructor finalizes and closes the raw handles, and a copy
    // would release them twice.
    BenchOrdersFile(const BenchOrdersFile &) = delete;
    BenchOrdersFile &operator=(const BenchOrdersFile &) = delete;

    // Keeps milliseconds, e.g. 2026-12-11 19:30:05.250, as text for the [Date] columns.
    static QByteArray Text(const QDateTime &when)
    {
        return when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toUtf8();
    }

    // sqlite3_exec runs every statement in the string, which lets AddKitchenProducts send two
    // inserts in one call.
    void Exec(const QByteArray &sql)
    {
        Check(sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, nullptr), m_db);
    }

    // The benchmarks' menu: printers 1 (Kitchen) and 2 (Bar); 40 products "P1".."P40", in
    // report groups 1 to 4, 1-32 routed to the kitchen and 33-40 (drinks) to the bar.
    void AddKitchenProducts()
    {
        Exec("INSERT INTO Printers (PrintersID, Name, Category) VALUES (1, 'Kitchen', 1), (2, "
             "'Bar', 2)");
        // Product 5 gets report group 5 % 4 + 1 = 2 and printer 1; product 36 gets group 1 and
        // printer 2.
        for (int p = 1; p <= 40; ++p)
            Exec(
                QString("INSERT INTO Prices (Recipe, Code, Description, fkReportGroupID) "
                        "VALUES (%1, 'P%1', 'Product %1', %2);"
                        "INSERT INTO PricesLinkPrinters (fkPricesID, fkPrintersID) VALUES (%1, %3)")
                    .arg(p)
                    .arg(p % 4 + 1)
                    .arg(p <= 32 ? 1 : 2)
                    .toUtf8());
    }

    // One shift per till per day, days before now's date up to today, opened at 06:00.
    // Returns the last shift number.
    int AddShifts(int tills, int days, const QDateTime &now)
    {
        // Days run from the oldest to today, so shift numbers grow with the date: 2 tills and 1
        // day give shifts 1 and 2 yesterday and 3 and 4 today, and the call returns 4.
        int shiftNum = 0;
        for (int day = days; day >= 0; --day)
            for (int till = 1; till <= tills; ++till) {
                sqlite3_bind_int(m_shift, 1, ++shiftNum);
                sqlite3_bind_int(m_shift, 2, till);
                Bind(m_shift, 3, Text(QDateTime(now.date().addDays(-day), QTime(6, 0))));
                Step(m_shift);
            }
        return shiftNum;
    }
    void AddInvoice(int invoiceNum, int orderNum, bool prepared, int shiftNum,
                    const QByteArray &date, int status)
    {
        sqlite3_bind_int(m_invoice, 1, invoiceNum);
        sqlite3_bind_int(m_invoice, 2, orderNum);
        sqlite3_bind_int(m_invoice, 3, prepared ? 1 : 0);
        sqlite3_bind_int(m_invoice, 4, shiftNum);
        Bind(m_invoice, 5, date);
        sqlite3_bind_int(m_invoice, 6, status);
        Step(m_invoice);
    }
    // Line lineNum of product P<product>: quantity 1 or 2, "LARGE" on two lines of three.
    void AddLine(int invoiceNum, int lineNum, int product, const QByteArray &date)
    {
        sqlite3_bind_int(m_line, 1, invoiceNum);
        sqlite3_bind_int(m_line, 2, lineNum);
        Bind(m_line, 3, QString("P%1").arg(product).toUtf8());
        // Odd line numbers get quantity 2 and even ones get 1.
        sqlite3_bind_double(m_line, 4, 1 + lineNum % 2);
        Bind(m_line, 5, lineNum % 3 ? QByteArray("LARGE") : QByteArray());
        Bind(m_line, 6, QString("Product %1 with extra cheese").arg(product).toUtf8());
        Bind(m_line, 7, date);
        Step(m_line);
    }
    void AddMaker(int invoiceNum)
    {
        sqlite3_bind_int(m_maker, 1, invoiceNum);
        Step(m_maker);
    }
    // ANALYZE runs after the commit and gathers statistics on the loaded rows for the query
    // planner.
    void CommitAndAnalyze() { Exec("COMMIT; ANALYZE"); }

private:
    // The handle is taken by reference so sqlite3_prepare_v2 writes it into the member; -1 reads
    // the SQL up to its terminator.
    void Prepare(sqlite3_stmt *&stmt, const char *sql)
    {
        Check(sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr), m_db);
    }
    static void Bind(sqlite3_stmt *stmt, int index, const QByteArray &value)
    {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so a temporary such as Text's result may
        // be dropped before Step.
        sqlite3_bind_text(stmt, index, value.constData(), int(value.size()), SQLITE_TRANSIENT);
    }
    void Step(sqlite3_stmt *stmt)
    {
        // Each insert must end with SQLITE_DONE; the reset readies the statement for its next set
        // of bindings.
        Check(sqlite3_step(stmt), m_db, SQLITE_DONE);
        sqlite3_reset(stmt);
    }

    // The connection and the four prepared inserts, owned by this object and null until the
    // constructor fills them.
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_shift = nullptr;
    sqlite3_stmt *m_invoice = nullptr;
    sqlite3_stmt *m_line = nullptr;
    sqlite3_stmt *m_maker = nullptr;
};
