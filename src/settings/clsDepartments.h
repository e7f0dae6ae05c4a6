#pragma once

// The shop's departments (table Departments) and which of them a till offers (table
// TillsLinkDepartments, whose fkTillsID is the till number, Tills.TillID, and whose
// fkDepartmentID is the department's Code). Every statement binds its values. Database
// errors (platform::DbError) reach the caller. Connections are not owned. Main thread only.

#include "framework/clsCollectionDB.h"
#include "framework/modFailure.h"

#include <QString>

class TDepartmentsItem : public TCollectionDBItem
{
public:
    explicit TDepartmentsItem(TRootCollection *collection = nullptr);

    QString ClassName() const override { return QStringLiteral("TDepartmentsItem"); }

    // Description "New Department" + the item's index, Code empty.
    void Clear() override;
    // Code and Description of the current row, both trimmed.
    bool Populate(platform::SqlQuery *dataSet) override;
    // The department with that code; false (and the item cleared) when there is none.
    bool LoadByCode(const QString &code);

    const QString &Code() const { return m_code; }
    void SetCode(const QString &value) { m_code = value.trimmed(); }
    const QString &Description() const { return m_description; }
    void SetDescription(const QString &value) { m_description = value.trimmed(); }

private:
    QString m_code;
    QString m_description;
};

class TDepartments : public TCollectionDB
{
public:
    TDepartments();

    TDepartmentsItem *Items(int index) const
    {
        return static_cast<TDepartmentsItem *>(TCollectionDB::Items(index));
    }
    // Every department in description order; an empty table leaves the collection as it was.
    void LoadAll();
};

class TTillsLinkDepartmentItem : public TCollectionDBItem
{
public:
    explicit TTillsLinkDepartmentItem(TRootCollection *collection = nullptr);

    QString ClassName() const override { return QStringLiteral("TTillsLinkDepartmentItem"); }

    // Active false, fkTillsID -1, key 0, the department cleared.
    void Clear() override;
    // Copies nothing and shows nothing: the suite never implemented copying a link. Nothing
    // in the program copies one; a caller that does calls Clone and shows what it returns.
    void CopyFrom(const TRootCollectionItem &source) override;
    // CopyFrom, and the information box the caller shows for it (ShowFailure):
    // "TTillsLinkDepartmentItem.Clone not implemented".
    TFailure Clone(const TRootCollectionItem &source);
    // The link's row, then its department by code (one query per link).
    bool Populate(platform::SqlQuery *dataSet) override;
    void SetAdoConnection(platform::SqlConnection *connection) override;
    // Nothing unless modified or new; an UPDATE by key, or an INSERT (key 0) whose new key
    // is read back. Returns the rows affected.
    int Update() override;

    int TillsLinkDepartmentID() const { return m_id; } // 0: not stored yet
    void SetTillsLinkDepartmentID(int value) { m_id = value; }
    bool Active() const { return m_active; }
    void SetActive(bool value);
    int fkTillsID() const { return m_fkTillsID; } // the till number
    void SetfkTillsID(int value);
    // Owned; its Code is the link's fkDepartmentID.
    TDepartmentsItem &Department() { return m_department; }
    const TDepartmentsItem &Department() const { return m_department; }

private:
    int m_id = 0;
    bool m_active = false;
    int m_fkTillsID = -1;
    TDepartmentsItem m_department;
};

class TTillsLinkDepartment : public TCollectionDB
{
public:
    TTillsLinkDepartment();

    TTillsLinkDepartmentItem *Items(int index) const
    {
        return static_cast<TTillsLinkDepartmentItem *>(TCollectionDB::Items(index));
    }
    TTillsLinkDepartmentItem *Add() override
    {
        return static_cast<TTillsLinkDepartmentItem *>(TCollectionDB::Add());
    }
    // The links of one till (by till number); an empty result empties the collection.
    void LoadForTill(int tillID);
    // The link of the department with that code (letter case ignored, as the database
    // compares); null when there is none.
    TTillsLinkDepartmentItem *FindByCode(const QString &code) const;
};
