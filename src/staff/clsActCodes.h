#pragma once

// Activity codes (rows of ActCodes): the catalogue that access is checked against and
// activities are logged under. Codes are bound as parameters. Database errors are not
// caught here. Main thread only.

#include "framework/clsCollectionDB.h"
#include "framework/modFailure.h"

class TActCodesItem : public TCollectionDBItem
{
public:
    explicit TActCodesItem(TRootCollection *collection = nullptr);

    QString ClassName() const override { return QStringLiteral("TActCodesItem"); }

    QString GetDisplayString() const override; // ActCode, a blank, Descriptn
    void Clear() override; // inherited; ActCode empty, LockedOut false
    // Copies nothing: keeps "TActCodesItem.Clone not implemented yet" (information) for
    // TakeFailures, which a caller that copies shows. Nothing in the program copies these
    // items yet.
    void CopyFrom(const TRootCollectionItem &source) override;
    TFailures TakeFailures();
    bool Populate(platform::SqlQuery *dataSet) override;
    // Deletes the row of ActCode; returns the rows affected.
    int Delete() override;
    // When Modified or NewRecord: writes the flags and Descriptn of the row of ActCode (an
    // UPDATE; codes are never inserted from here). Returns the rows affected.
    int Update() override;

    // Loads the code's row without clearing the item first; false when there is none.
    virtual bool LoadByActCode(const QString &code);

    QString ActCode;
    QString Descriptn;
    bool ForceLog = false;
    bool TempFlag = false;
    bool LogThis = false; // log the activity when access is granted
    bool ReqPermiss = false;
    bool LockedOut = false;

private:
    TFailures m_failures;
};
