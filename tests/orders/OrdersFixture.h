/*
 * Gives each test its own TestDatabase, a TDbManager bound to that database's connection, and a
 * clock the test sets through Now. The manager reads the clock through a lambda, so a test can
 * move the present by assigning Now at any point. The insert helpers build SQL text with
 * QString::arg and run it through Db.Exec. The two column helpers read a result back into
 * containers for comparison.
 */
#pragma once

// A fresh database with a pinned clock and a few-line way to write orders, shifts,
// products with their printer links, and line items.

#include "orders/clsDbManager.h"

#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

class OrdersFixture : public ::testing::Test
{
protected:
    OrdersFixture()
    {
        Manager.SetClock([this] { return Now; });
    }

    static QString Text(const QDateTime &when)
    {
        // Milliseconds are kept so rows can sit one millisecond either side of a bound; QTime(8,
        // 29, 59, 999) today is written as 2026-12-11 08:29:59.999.
        return when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    }

    void Invoice(int invoiceNum, const QDateTime &date, int orderNum = 1, int status = 0,
                 int shiftNum = 0, int prepared = 0)
    {
        // The defaults give an order the poll keeps: order number 1, status 0, not prepared, no
        // shift.
        Db.Exec(QStringLiteral("INSERT INTO Invoices (InvoiceNum, OrderNum, Prepared, ShiftNum, "
                               "Cashier, [Date], Status) "
                               "VALUES (%1, %2, %3, %4, 'Ann', '%5', %6)")
                    .arg(invoiceNum)
                    .arg(orderNum)
                    .arg(prepared)
                    .arg(shiftNum)
                    .arg(Text(date))
                    .arg(status));
    }
    void Shift(int shiftNum, int tillID, const QDateTime &opened)
    {
        Db.Exec(
            QStringLiteral("INSERT INTO Tillpost (ShiftNum, TillID, [Date]) VALUES (%1, %2, '%3')")
                .arg(shiftNum)
                .arg(tillID)
                .arg(Text(opened)));
    }
    // printerCategory < 0: no printer link.
    void Product(int recipe, const QString &code, int printerCategory,
                 const QString &bkPrint = QString(), int reportGroup = 0)
    {
        // Recipe doubles as the key the printer link below points at; the one arg call fills %2
        // with code and %3 with bkPrint.
        Db.Exec(QStringLiteral("INSERT INTO Prices (Recipe, Code, BKPrint, fkReportGroupID) VALUES "
                               "(%1, '%2', '%3', %4)")
                    .arg(recipe)
                    .arg(code, bkPrint)
                    .arg(reportGroup));
        if (printerCategory >= 0) {
            Db.Exec(
                QStringLiteral("INSERT INTO Printers (Category) VALUES (%1)").arg(printerCategory));
            // last_insert_rowid() names the Printers row inserted just above, so the two
            // statements must run back to back on this connection; each linked product gets its
            // own printer row.
            Db.Exec(QStringLiteral("INSERT INTO PricesLinkPrinters (fkPricesID, fkPrintersID) "
                                   "VALUES (%1, last_insert_rowid())")
                        .arg(recipe));
        }
    }
    void Line(int invoiceNum, int lineNum, const QString &code, const QString &desc = QString())
    {
        // Quantity is left to the table's default, and an empty desc stores the code as the
        // description.
        Db.Exec(QStringLiteral("INSERT INTO LineItem (InvoiceNum, LineNum, Code, ItemDesc) VALUES "
                               "(%1, %2, '%3', '%4')")
                    .arg(invoiceNum)
                    .arg(lineNum)
                    .arg(code, desc.isEmpty() ? code : desc));
    }

    // One column of every row of a query, from the first row; the cursor is left at the end.
    static std::vector<int> IntColumn(platform::SqlQuery &query, const char *column)
    {
        std::vector<int> values;
        for (query.First(); !query.Eof(); query.Next())
            values.push_back(query.FieldByName(QLatin1StringView(column)).AsInteger());
        return values;
    }
    static QStringList StringColumn(platform::SqlQuery &query, const char *column)
    {
        QStringList values;
        for (query.First(); !query.Eof(); query.Next())
            values << query.FieldByName(QLatin1StringView(column)).AsString();
        return values;
    }

    testsupport::TestDatabase Db;
    // 11:30:20 today: the window starts at 08:30:00.000.
    QDateTime Now {QDate(2026, 12, 11), QTime(11, 30, 20)};
    // Declared after Db because members are built in declaration order and the manager takes Db's
    // connection.
    TDbManager Manager {&Db.Connection()};
};
