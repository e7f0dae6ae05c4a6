#pragma once

// A fresh database with a few lines per employee, category, right and clock-in, and a
// pinned clock for the business day.

#include "staff/clsAttend.h"

#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QString>

class StaffFixture : public ::testing::Test
{
protected:
    static QString Text(const QDateTime &when)
    {
        return when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    }
    static QDateTime At(int day, int hour, int minute = 0, int second = 0)
    {
        return QDateTime(QDate(2024, 1, day), QTime(hour, minute, second));
    }

    void Category(const QString &category, const QString &description)
    {
        Db.Exec(QStringLiteral("INSERT INTO EmpCat (Category, Descriptn) VALUES ('%1', '%2')")
                    .arg(category, description));
    }
    void Right(const QString &category, const QString &code)
    {
        Db.Exec(QStringLiteral("INSERT INTO Permiss (EmpCat, AccessCode) VALUES ('%1', '%2')")
                    .arg(category, code));
    }
    // Texts here are the test's own constants without quotes.
    void Employee(const QString &empNum, const QString &category, const QString &password,
                  bool active = true)
    {
        Db.Exec(QStringLiteral("INSERT INTO Employee (EmpNum, Category, Active, FirstName, "
                               "Lastname, [Password], InvoicePassword) VALUES ('%1', '%2', %3, "
                               "'First%1', 'Last%1', '%4', '%4I')")
                    .arg(empNum, category, active ? QStringLiteral("1") : QStringLiteral("0"),
                         password));
    }
    // Returns the new row's InvoiceLink.
    int ClockIn(const QString &empNum, const QDateTime &in, bool clockedOut = false)
    {
        Db.Exec(QStringLiteral("INSERT INTO Attend (EmpNum, InDateTime, ClockedOut, [Float]) "
                               "VALUES ('%1', '%2', %3, 12.5)")
                    .arg(empNum, Text(in))
                    .arg(clockedOut ? 1 : 0));
        return Db.Scalar(QStringLiteral("SELECT MAX(InvoiceLink) FROM Attend")).toInt();
    }

    // A TAttend on the database whose clock reads Now.
    TAttend &Attend()
    {
        m_attend.SetAdoConnection(&Db.Connection());
        m_attend.SetClock([this] { return Now; });
        return m_attend;
    }

    testsupport::TestDatabase Db;
    QDateTime Now = At(6, 12);

private:
    TAttend m_attend;
};
