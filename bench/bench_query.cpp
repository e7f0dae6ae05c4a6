// The database layer against the sqlite3 C API: open a query of 1,000 rows and read five
// columns of each.
#include "TestDatabase.h"

#include "platform/SqlQuery.h"

#include <QFile>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

// Both benchmarks run this same text, so the gap between them is what the layer adds; the ORDER BY
// gives both the same row order.
const char *const kSql
    = "SELECT LineItemID, InvoiceNum, Code, ItemDesc, Quantity FROM LineItem ORDER BY LineItemID";

testsupport::TestDatabase &Database()
{
    // Built on the first call and kept for the rest of the process, so both benchmarks read the
    // same 1,000 rows and the set-up is not timed.
    static testsupport::TestDatabase *db = [] {
        auto *d = new testsupport::TestDatabase();
        // The inserts go in one transaction and so commit together; in SQLite's autocommit each
        // insert would commit on its own.
        d->Exec("BEGIN");
        // For i = 7: InvoiceNum 7/5+1 = 2, Code 'BURG7', Quantity 1+7%3 = 2, and %2 also fills
        // ItemDesc and LineNum; five rows share each invoice.
        for (int i = 0; i < 1000; ++i)
            d->Exec(
                QString(
                    "INSERT INTO LineItem (InvoiceNum, Code, ItemDesc, Quantity, [Size], LineNum) "
                    "VALUES (%1, 'BURG%2', 'Cheese burger with extra bacon %2', %3, 'Large', %2)")
                    .arg(i / 5 + 1)
                    .arg(i % 40)
                    .arg(1 + i % 3));
        d->Exec("COMMIT");
        return d;
    }();
    return *db;
}

void BM_QueryLayer(benchmark::State &state)
{
    auto &db = Database();
    // The query is built once, and each iteration only reopens it, so Open must come before First.
    platform::SqlQuery q(&db.Connection());
    q.SetSQL(kSql);
    for (auto _ : state) {
        q.Open();
        qint64 sum = 0;
        // Each column is found by name on every row, so that lookup is part of the time.
        for (q.First(); !q.Eof(); q.Next()) {
            sum += q.FieldByName("LineItemID").AsInteger();
            sum += q.FieldByName("InvoiceNum").AsInteger();
            sum += q.FieldByName("Code").AsString().size();
            sum += q.FieldByName("ItemDesc").AsString().size();
            sum += qint64(q.FieldByName("Quantity").AsFloat());
        }
        // Keeps sum live so the column reads are not dropped as unused.
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_QueryLayer)->Unit(benchmark::kMicrosecond);

void BM_QueryRawSqlite(benchmark::State &state)
{
    auto &db = Database();
    sqlite3 *raw = nullptr;
    // A second, read-only connection to the same file; QFile::encodeName gives the path in the
    // local 8-bit file-name encoding.
    sqlite3_open_v2(QFile::encodeName(db.File()).constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    for (auto _ : state) {
        sqlite3_stmt *stmt = nullptr;
        // Prepared again each iteration, to match q.Open above; -1 reads the SQL up to its
        // terminating NUL.
        sqlite3_prepare_v2(raw, kSql, -1, &stmt, nullptr);
        qint64 sum = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            // Columns are read by position, 0 to 4, in the SELECT's order.
            sum += sqlite3_column_int(stmt, 0);
            sum += sqlite3_column_int(stmt, 1);
            // The caller needs its own copy of a text; a QString is what the program uses.
            sum += QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 2)),
                                     sqlite3_column_bytes(stmt, 2))
                       .size();
            sum += QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 3)),
                                     sqlite3_column_bytes(stmt, 3))
                       .size();
            // Quantity is read as a double and truncated, as AsFloat is above.
            sum += qint64(sqlite3_column_double(stmt, 4));
        }
        // The statement is released before the next iteration prepares a new one.
        sqlite3_finalize(stmt);
        benchmark::DoNotOptimize(sum);
    }
    sqlite3_close_v2(raw);
}
BENCHMARK(BM_QueryRawSqlite)->Unit(benchmark::kMicrosecond);

} // namespace
