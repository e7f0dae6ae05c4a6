/*
 * These free functions back the till-number lookup: SQL for listing, adding, deleting and probing
 * Tills rows, and readers for this machine's name, logon name and volume serial. GetTillID drives
 * the selection form, which finds or registers this machine's row. The statement helpers work on a
 * connection the caller owns and bind every value.
 */
#include "modTillID.h"

#include "FTillIDSelect.h"

#include "framework/clsEZXException.h"
#include "framework/clsGenericDB.h"

#include "platform/DialogSeam.h"
#include "platform/SqlQuery.h"
#include "platform/SystemInfo.h"

QStringList TillListStatement()
{
    return {QStringLiteral("SELECT * FROM Tills"), QStringLiteral("ORDER BY TillID")};
}

void InsertTill(platform::SqlConnection *connection, const QString &loginName, int tillID,
                const QString &computerName, const QString &hdSerial)
{
    platform::SqlCommand cmd(connection);
    cmd.SetCommandText(
        QStringLiteral("INSERT INTO Tills ([Login Name], TillID, [Computer Name], [HD Serial]) "
                       "VALUES (:LoginName, :TillID, :ComputerName, :HDSerial)"));
    cmd.SetParam(QStringLiteral("LoginName"), loginName);
    cmd.SetParam(QStringLiteral("TillID"), tillID);
    cmd.SetParam(QStringLiteral("ComputerName"), computerName);
    cmd.SetParam(QStringLiteral("HDSerial"), hdSerial);
    cmd.Execute();
}

int DeleteTill(platform::SqlConnection *connection, int tillsID)
{
    platform::SqlCommand cmd(connection);
    cmd.SetCommandText(QStringLiteral("DELETE FROM Tills WHERE TillsID = :TillsID"));
    cmd.SetParam(QStringLiteral("TillsID"), tillsID);
    return cmd.Execute();
}

std::optional<int> HighestTillID(platform::SqlConnection *connection)
{
    platform::SqlQuery q(connection);
    // Ascending order puts the highest number last, so Last reads it; DISTINCT drops repeated
    // numbers.
    q.SetSQL(QStringList {QStringLiteral("SELECT DISTINCT tillid"), QStringLiteral("FROM tills"),
                          QStringLiteral("ORDER BY tillid ASC")});
    q.Open();
    if (q.IsEmpty())
        return std::nullopt;
    q.Last();
    return q.FieldByName(u"TILLID").AsInteger();
}

std::optional<QString> TillRegisteredBy(platform::SqlConnection *connection, int tillID)
{
    platform::SqlQuery q(connection);
    q.SetSQL(QStringList {QStringLiteral("SELECT * FROM tills"),
                          QStringLiteral("WHERE TillID = :TillID")});
    q.SetParam(QStringLiteral("TillID"), tillID);
    q.Open();
    if (q.IsEmpty())
        return std::nullopt;
    // When several rows share the number, the first row the query returns supplies the name.
    return q.FieldByName(u"Computer Name").AsString();
}

int GetTillID(platform::SqlConnection *connection)
{
    TfrmTillIDSelect frm(connection);
    frm.SetAllowEdit(true);
    // After the refresh, a ThisTill number of 1 or more is returned at once, and the window is
    // never shown.
    frm.DoRefresh();
    if (frm.ThisTill.TillID() >= 1)
        return frm.ThisTill.TillID();
    if (frm.ShowModalRequest() == platform::mrCancel)
        return -1;
    // A window closed other than by cancel still gives -1 when no number of 1 or more was chosen.
    return frm.ThisTill.TillID() >= 1 ? frm.ThisTill.TillID() : -1;
}

int GetTillID()
{
    // Without the global connection the call throws instead of returning -1.
    if (!GenericDB)
        throw EZXException(QStringLiteral("There is no database connection"),
                           QStringLiteral("GetTillID"));
    return GetTillID(GenericDB->Connection());
}

QString GetComputerNameText()
{
    return platform::ComputerName();
}

QString GetLogonName()
{
    return platform::LogonName();
}

QString GetDriveSerial(const QString &drive, const QString &computer)
{
    // An empty computer name, or one equal to this machine's in any letter case, reads the local
    // volume; any other name gives "0" without reading.
    if (!computer.isEmpty() && computer.compare(platform::ComputerName(), Qt::CaseInsensitive) != 0)
        return QStringLiteral("0");
    return DriveSerialText(platform::VolumeSerial(drive));
}

QString DriveSerialText(quint32 serial)
{
    if (serial == 0)
        return QStringLiteral("0");
    // 0x12345678 gives "1234-5678". Leading zeros are not padded, so a shorter serial such as
    // 0x1234567 gives "1234-567".
    const QString hex = QString::number(serial, 16).toUpper();
    return hex.left(4) + QLatin1Char('-') + hex.mid(4, 4);
}
