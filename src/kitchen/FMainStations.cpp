// The monitor window's part in several screens and recall: the expo's refusal, a station's
// line bumps, undo and Find order. The decisions are the feed's, the refresh's and the bump
// queue's (headless); here are the questions and the board's moves.

#include "FMain.h"

#include "kitchen/FAllDay.h"
#include "kitchen/clsOrderFeed.h"
#include "kitchen/clsOrderManager.h"
#include "kitchen/clsStations.h"

#include "controls/FNumPad.h"
#include "identify/clsApp.h"
#include "orders/clsDbManager.h"
#include "orders/clsStationDb.h"
#include "staff/modStaff.h"

#include "framework/modMsgDlgs.h"
#include "platform/DialogSeam.h"

namespace {

QString TimeOrUnknown(const QDateTime &when)
{
    return when.isValid() ? when.toString(QStringLiteral("HH:mm")) : QStringLiteral("--:--");
}

} // namespace

// Refuses only on an expo screen with the ExpoOnlyWhenReady setting on. MissingStations turns the
// feed's progress for this invoice into the names still outstanding. A non-empty result is shown
// and returns true, so the caller must not go on with the bump. Every other case returns false.
bool TfrmMain::RefusedByExpo(int invoiceNum)
{
    if (!m_settings.Expo() || !m_settings.Galley.ExpoOnlyWhenReady)
        return false;
    const QString missing = MissingStations(m_feed->Refresh().Progress(invoiceNum));
    if (missing.isEmpty())
        return false;
    platform::MessageBox(
        QStringLiteral("Order %1 is not ready: waiting for %2").arg(invoiceNum).arg(missing),
        platform::mtInformation, {platform::mbOK});
    return true;
}

// Returns true when it has used the key, and false to let the caller go on with its usual
// handling. It only acts on a station screen, in the waiting view, with a current order.
bool TfrmMain::LineAction(TKeyAction action)
{
    if (!m_settings.Station() || m_orderManager->CurrentView() != osWaiting)
        return false;
    TDisplayInvoice *order = m_orderManager->Displayed().Current();
    if (!order)
        return false;
    const int count = order->Lineitems()->Count();
    const int cursor = order->LineCursor();
    const auto redraw = [&] {
        m_orderManager->LinesChanged({order->InvoiceNum()});
    };
    // The cursor is cleared, but false is still returned, so the usual expand or collapse runs
    // after it.
    if (action == TKeyAction::ToggleExpand) {
        order->SetLineCursor(-1);
        return false;
    }
    // Line moves need an expanded order that has lines. On a collapsed order, or one with no
    // lines, every key falls through to its usual meaning.
    if (!order->Expanded() || count == 0)
        return false;
    switch (action) {
    case TKeyAction::SelectNext:
        // Wraps at the end: with 4 lines, cursor 3 goes to 0, and cursor -1 (none chosen) goes to
        // 0.
        order->SetLineCursor(cursor + 1 >= count ? 0 : cursor + 1);
        redraw();
        return true;
    case TKeyAction::SelectPrevious:
        // Wraps at the start: with 4 lines, cursor 0 or -1 goes to 3, so Previous with no line
        // chosen picks the last line.
        order->SetLineCursor(cursor <= 0 ? count - 1 : cursor - 1);
        redraw();
        return true;
    case TKeyAction::MarkDone:
        break;
    default:
        return false;
    }
    if (cursor < 0 || cursor >= count)
        return false; // no line chosen: Done is the station's whole part
    const TLineitemItem *line = order->Lineitems()->Items(cursor);
    const int lineItemID = line->LineItemID();
    // A line without a positive id cannot be bumped by itself, so the key falls back to the whole
    // order's Done.
    if (lineItemID <= 0)
        return false;
    // Pressing a line that is already bumped unbumps it. The feed is told first, then the order's
    // own copy, so the redraw shows the new state.
    const bool bumped = !order->LineBumped(lineItemID);
    m_feed->PressPart(order->InvoiceNum(), lineItemID, bumped);
    order->SetLineBumped(lineItemID, bumped);
    // On to the next line still to make; none left: the part is done.
    for (int step = 1; step <= count; ++step) {
        // The search starts after the cursor and wraps, checking the cursor's own line last. With
        // 3 lines and cursor 1 it checks 2, 0, then 1. Removed lines are skipped.
        const int next = (cursor + step) % count;
        const TLineitemItem *item = order->Lineitems()->Items(next);
        if (!item->Removed() && !order->LineBumped(item->LineItemID())) {
            order->SetLineCursor(next);
            redraw();
            return true;
        }
    }
    // Every line is now bumped or removed, so the cursor is cleared and the whole order goes
    // through Done.
    order->SetLineCursor(-1);
    MarkSelectedDone();
    return true;
}

void TfrmMain::UndoLastBump()
{
    // The feed is held for the whole undo, so no poll changes the board between reading the last
    // bump and recalling it.
    TFeedHold hold(*m_feed);
    const QDateTime now = m_dbManager->Now();
    // Only bumps since the start of the business day count, and that start is worked out from the
    // day-start setting and the database's clock.
    const std::optional<TBump> last
        = m_feed->Bumps().LastUndoable(BusinessDayStart(DayStartSetting(), now));
    if (!last) {
        m_note = QStringLiteral("Nothing to undo today");
        ShowStatus();
        return;
    }
    const int invoiceNum = last->InvoiceNum;
    // The order is unbumped in the feed and added to the refresh's recalled set, so later polls
    // treat it as a recall.
    m_feed->Press(invoiceNum, false);
    m_feed->Refresh().Recalled.insert(invoiceNum);
    // When the board still holds the order, it is reset where it is and told to the manager as no
    // longer prepared, so it goes back to the waiting orders.
    if (TDisplayInvoice *order = HeldOrder(invoiceNum)) {
        order->SetRecalled(true);
        order->SetBumpedLines({}); // a station's part starts again, lines and all
        order->SetLineCursor(-1);
        m_orderManager->FollowPrepared({{invoiceNum, false}});
        m_orderManager->RedrawDisplayed();
    } else {
        // Not held: the next poll brings it back when it is still in the order window.
        m_feed->Schedule().FullRefresh();
        m_feed->Reschedule();
    }
    // The all-day counts are brought back in line with the board in both branches.
    m_panelAllDay->Update(*m_orderManager);
    m_note = QStringLiteral("Order %1 recalled").arg(invoiceNum);
    ShowStatus();
}

void TfrmMain::FindOrder()
{
    // The feed stays held for the pad, the lookup and every message below.
    TFeedHold hold(*m_feed);
    QString entered;
    {
        TfrmNumPad_Text pad(this);
        if (!pad.Execute(QStringLiteral("Find order number")))
            return;
        entered = pad.EnteredText().trimmed();
    }
    bool ok = false;
    // Text that is not a number ("12a"), and zero or negative numbers, get the same message.
    const int orderNum = entered.toInt(&ok);
    if (!ok || orderNum <= 0) {
        platform::MessageBox(QStringLiteral("\"%1\" is not an order number").arg(entered),
                             platform::mtInformation, {platform::mbOK});
        return;
    }
    TStationDb::TFoundOrder found;
    // The search covers only the current business day. A database error becomes a failure report
    // instead of escaping the menu handler.
    try {
        found = TStationDb(m_dbManager->Connection())
                    .FindOrder(orderNum, BusinessDayStart(DayStartSetting(), m_dbManager->Now()));
    } catch (const std::exception &e) {
        ShowFailure(TFailure::Raised(QStringLiteral("Failed to find the order\r\r"),
                                     QString::fromUtf8(e.what()),
                                     QStringLiteral("TfrmMain.FindOrder"), TRaisedIn::Exception));
        return;
    }
    // An invoice number of 0 means no match.
    if (found.InvoiceNum == 0) {
        platform::MessageBox(QStringLiteral("Order %1 was not found today").arg(orderNum),
                             platform::mtInformation, {platform::mbOK});
        return;
    }
    // On the board: shown and selected in its view.
    const int index = m_orderManager->IndexOfInvoiceNum(found.InvoiceNum);
    if (index >= 0) {
        TDisplayInvoice *order = m_orderManager->Items(index);
        // When the order's done state differs from the view shown, the view is switched first.
        if ((m_orderManager->CurrentView() == osPrepared) != order->Prepared())
            ToggleView();
        // DisplayFrom gets the order's index only for a prepared order, and -1 otherwise.
        m_orderManager->DisplayFrom(order->Prepared() ? index : -1);
        // If the order is not among the displayed orders, it is left unselected.
        const int position = m_orderManager->IndexInDisplayed(found.InvoiceNum);
        if (position >= 0) {
            m_orderManager->Displayed().Select(position);
            m_orderManager->NotifySelect();
        }
        return;
    }
    // Older than the board's window: read now, shown once, not kept.
    QStringList lines;
    // A negative result means the read failed, and the manager's failures are shown.
    if (m_dbManager->GetLinesOf({found.InvoiceNum}, m_settings.ReportGroupID) < 0) {
        ShowFailures(m_dbManager->TakeFailures());
        return;
    }
    // The query now holds the rows from GetLinesOf. Fields 4, 5 and 6 are joined, and an empty
    // field 5 drops out with its space: "2", "", "Latte" gives "2 Latte".
    platform::SqlQuery &query = m_dbManager->LineitemQuery();
    for (query.First(); !query.Eof(); query.Next()) {
        const QString size = query.Field(5).AsString().trimmed();
        lines << QStringLiteral("%1 %2%3").arg(query.Field(4).AsString().trimmed(),
                                               size.isEmpty() ? QString() : size + QLatin1Char(' '),
                                               query.Field(6).AsString().trimmed());
    }
    // A done order shows its cooked time, or "--:--" when that time is invalid.
    const QString state = found.Prepared
        ? QStringLiteral("done at %1").arg(TimeOrUnknown(found.Cooked))
        : QStringLiteral("not done");
    platform::MessageBox(QStringLiteral("Order %1 (invoice %2)\rplaced at %3, %4\r\r%5")
                             .arg(found.OrderNum)
                             .arg(found.InvoiceNum)
                             .arg(TimeOrUnknown(found.Ordered), state,
                                  lines.isEmpty() ? QStringLiteral("No Items Available")
                                                  : lines.join(QLatin1Char('\r'))),
                         platform::mtInformation, {platform::mbOK});
}
