/*
 * Keeps a list of tills with their text and background colours, and answers colour and
 * invoice-maker look-ups against the database behind a TGenericDB. PopulateTillColours reads every
 * till number from TILLS and, for each, calls GetTextColour and GetBackColour, which both go
 * through GetTillColour with a different SYSDATA item. The list and colour reads open their own
 * queries on the runner's connection, while the employee and maker reads borrow the runner's
 * shared query and close it before and after use. Every method turns an exception into an entry in
 * m_failures instead of letting it escape, so callers check TakeFailures afterwards.
 */
#include "modGalley.h"

#include "framework/clsEZXException.h"
#include "framework/clsGenericDB.h"

#include "platform/SqlQuery.h"
#include "platform/SqlText.h"

#include <exception>

TTillColours::TTillColours(TGenericDB *runner)
    : m_runner(runner)
{ }

// Linear search that returns the first item with that number. The pointer refers into m_items, so
// it should not be kept across PopulateTillColours or Clear.
const TTillColour *TTillColours::FindTill(int tillID) const
{
    for (const TTillColour &colour : m_items)
        if (colour.TillID == tillID)
            return &colour;
    return nullptr;
}

void TTillColours::PopulateTillColours()
{
    try {
        if (!m_runner)
            throw EZXException(QStringLiteral("No connection to read the tills from"));
        platform::SqlQuery query(m_runner->Connection());
        query.SetSQL(QStringLiteral("SELECT TILLID FROM TILLS"));
        query.Open();
        // Each row costs two more queries, one per colour, because GetTillColour opens its own
        // query on every call.
        for (query.First(); !query.Eof(); query.Next()) {
            TTillColour colour;
            colour.TillID = query.FieldByName(u"TILLID").AsInteger();
            colour.TextColour = GetTextColour(colour.TillID);
            colour.BackColour = GetBackColour(colour.TillID);
            m_items.append(colour);
        }
    } catch (const std::exception &e) {
        // A throw from the first query or from any row ends the whole pass with a single failure.
        m_failures << TFailure::Raised(QStringLiteral("Could load the till text colours\r"),
                                       ExceptionMessage(e), QStringLiteral("PopulateTillColours;"),
                                       TRaisedIn::Note);
    }
}

// Shared by the two colour getters: item selects the SYSDATA rows, while what and raisedIn only
// shape the failure text.
TColor TTillColours::GetTillColour(int tillID, const QString &item, const QString &what,
                                   const QString &raisedIn)
{
    TColor result = clNone;
    try {
        if (!m_runner)
            throw EZXException(QStringLiteral("No connection to read the colours from"));
        platform::SqlQuery query(m_runner->Connection());
        query.SetSQL(QStringList {QStringLiteral("SELECT CLASS, VALUE FROM SYSDATA"),
                                  QStringLiteral("WHERE ITEM = :Item")});
        query.SetParam(QStringLiteral("Item"), item);
        query.Open();
        // Every row of the item is fetched and CLASS is compared here rather than in SQL. For
        // example, rows (CLASS 1, VALUE 255) and (CLASS 2, VALUE 0) give till 2 the colour 0 and
        // till 3 clNone.
        for (query.First(); !query.Eof(); query.Next()) {
            if (query.FieldByName(u"CLASS").AsInteger() == tillID)
                result = TColor(query.FieldByName(u"VALUE").AsInteger());
        }
    } catch (const std::exception &e) {
        m_failures << TFailure::Raised(QStringLiteral("Could not fetch the ") + what
                                           + QStringLiteral(" for Till #") + QString::number(tillID)
                                           + QLatin1Char('\r'),
                                       ExceptionMessage(e), raisedIn, TRaisedIn::Note);
    }
    return result;
}

TColor TTillColours::GetTextColour(int tillID)
{
    return GetTillColour(tillID, QStringLiteral("GY TEXT COLOUR"), QStringLiteral("text colour"),
                         QStringLiteral("GetTextColour"));
}

TColor TTillColours::GetBackColour(int tillID)
{
    return GetTillColour(tillID, QStringLiteral("GY BACK COLOUR"),
                         QStringLiteral("background colour"), QStringLiteral("GetBackColour"));
}

TColor TTillColours::GetEmployeeColour(const QString &empNum)
{
    TColor result = 0;
    try {
        if (!m_runner)
            throw EZXException(QStringLiteral("No connection to read the employee from"));
        // Borrows the runner's shared query. Closing it first drops whatever statement it last
        // held, and closing it again after reading leaves it free for the next user.
        platform::SqlQuery &query = m_runner->Query();
        query.Close();
        // The number is quoted as a literal: an apostrophe in it must not break the statement.
        query.SetSQL(
            QStringList {QStringLiteral("SELECT GYCOLOUR FROM EMPLOYEE"),
                         QStringLiteral("WHERE EMPNUM = ") + platform::sqltext::Quote(empNum)});
        query.Open();
        if (!query.IsEmpty())
            result = TColor(query.FieldByName(u"GYCOLOUR").AsInteger());
        query.Close();
    } catch (const std::exception &e) {
        // m_runner is checked again because the throw for a missing runner also lands here.
        if (m_runner)
            m_runner->Query().Close();
        m_failures << TFailure::Info(ExceptionMessage(e));
        // Resets to 0 in case the failure came after a value was read.
        result = 0;
    }
    return result;
}

void TTillColours::SaveInvoiceMaker(int invoiceNum, const QString &empNum)
{
    try {
        if (!m_runner)
            throw EZXException(QStringLiteral("No connection to record the maker in"));
        // Both or neither: a failed insert must not leave the order without its maker.
        platform::Transaction transaction(*m_runner->Connection());
        // Both statements run on one query object on the connection the transaction was built on.
        // Commit is the last step, so a throw from either statement skips it.
        platform::SqlQuery statement(m_runner->Connection());
        // Deleting first means the invoice ends with exactly one maker row, even if it had several
        // before.
        statement.SetSQL(
            QStringLiteral("DELETE FROM GYStaffLinkInvoices WHERE fkInvoiceNum = :InvoiceNum"));
        statement.SetParam(QStringLiteral("InvoiceNum"), invoiceNum);
        statement.ExecSQL();
        statement.SetSQL(QStringList {QStringLiteral("INSERT INTO GYStaffLinkInvoices"),
                                      QStringLiteral("(fkEmpNum, fkInvoiceNum)"),
                                      QStringLiteral("VALUES (:EmpNum, :InvoiceNum)")});
        statement.SetParam(QStringLiteral("EmpNum"), empNum);
        statement.ExecSQL();
        transaction.Commit();
    } catch (const std::exception &e) {
        m_failures << TFailure::Raised(
            QStringLiteral("Could not insert the Invoice maker's details.\r"), ExceptionMessage(e),
            QStringLiteral("[modEmployee] SaveInvoiceMaker"), TRaisedIn::Note);
    }
}

QString TTillColours::GetInvoiceMaker(int invoiceNum)
{
    QString result;
    try {
        if (!m_runner)
            throw EZXException(QStringLiteral("No connection to read the maker from"));
        platform::SqlQuery &query = m_runner->Query();
        query.Close();
        query.SetSQL(QStringList {QStringLiteral("SELECT fkEmpNum FROM GYStaffLinkInvoices"),
                                  QStringLiteral("WHERE fkInvoiceNum = :InvoiceNum")});
        // The shared query may still carry parameters from its previous statement, so they are
        // cleared before this one's is set.
        query.ClearParams();
        query.SetParam(QStringLiteral("InvoiceNum"), invoiceNum);
        query.Open();
        if (!query.IsEmpty())
            result = query.FieldByName(u"fkEmpNum").AsString();
        query.Close();
    } catch (const std::exception &e) {
        if (m_runner)
            m_runner->Query().Close();
        m_failures << TFailure::Raised(
            QStringLiteral("Could not retrieve the Invoice maker's details.\r"),
            ExceptionMessage(e), QStringLiteral("[modEmployee] GetInvoiceMaker"), TRaisedIn::Note);
        // Discards a value read before the failure, so callers see an empty string.
        result.clear();
    }
    return result;
}
