#include "clsOrderRefresh.h"

#include "kitchen/clsOrderManager.h"

#include "orders/clsDbManager.h"
#include "orders/modGalley.h"

#include "printing/clsPricesCodeLinkPrinters.h"

#include "framework/clsEZXException.h"
#include "framework/modMsgDlgs.h"

#include <QDateTime>

#include <algorithm>

namespace {

const QString ConnectionFailedText = QStringLiteral(
    "The database connection cannot be opened\r\rClick Options | Settings and make sure the "
    "connection string has been correctly setup");

} // namespace

TOrderRefresh::TOrderRefresh(TOrderManager &orders, TDbManager &db,
                             TPricesCodeLinkPrinters &printerLinks)
    : m_orders(orders)
    , m_db(db)
    , m_printerLinks(printerLinks)
{ }

TOrderRefresh::~TOrderRefresh() = default;

TPollRequest TOrderRefresh::MakeRequest(bool reset, const TRefreshSettings &settings) const
{
    TPollRequest request;
    request.Reset = reset;
    request.TillFilterEnabled = settings.TillFilterEnabled;
    request.TillFilterIDs = settings.TillFilterIDs;
    request.ReportGroupID = ReportGroupID;
    request.Now = m_db.Now();
    if (!reset) {
        request.Follow = settings.FollowOtherScreens;
        for (int i = 0; i < m_orders.Count(); ++i) {
            const TDisplayInvoice *order = m_orders.Items(i);
            const int n = order->InvoiceNum();
            if (n > m_fetchMark)
                request.Held << n;
            if (request.Follow && !m_noItems.count(n))
                request.Followed.push_back({n, order->Prepared()});
        }
    }
    return request;
}

TPollReport TOrderRefresh::Apply(const TPollResult &result, const TRefreshSettings &settings)
{
    TPollReport report;
    if (StartFlash)
        StartFlash();
    if (result.ConnectionFailed) {
        report.Problem = TPollProblem::ConnectionLost;
        report.Text = ConnectionFailedText;
        return report;
    }
    if (result.Request.FetchOrders && result.Request.Reset && !result.FetchFailed) {
        m_orders.Clear();
        m_noItems.clear();
    }
    if (result.Request.FetchOrders)
        m_fetchMark = result.LastInvoiceNum;

    bool newer = false;
    for (const TPolledOrder &polled : result.Orders) {
        if (polled.Held || m_orders.IndexOfInvoiceNum(polled.InvoiceNum) != -1)
            continue;
        newer = newer || polled.InvoiceNum > HighestInvoiceNum;
        AddOrder(polled, settings);
        if (!polled.Unreadable.isEmpty() && m_reported.insert(polled.InvoiceNum).second) {
            const QString reason = polled.Unreadable.join(QStringLiteral("\r"));
            report.Rows.push_back(
                {polled.InvoiceNum,
                 FailureText(QStringLiteral("Failed to refresh invoice\r"), reason,
                             QStringLiteral("TfrmMain.RefreshInvoices"), TRaisedIn::Exception),
                 reason});
        }
    }
    // The mark never passes an order that was not read (the result's mark is below it).
    HighestInvoiceNum = std::max(HighestInvoiceNum, result.LastInvoiceNum);
    if (newer && PlaySound)
        PlaySound();

    for (int invoiceNum : result.Overrung)
        m_orders.MarkOverrung(invoiceNum);
    if (!result.PreparedChanged.empty()) {
        std::vector<std::pair<int, bool>> changes;
        for (const TDbManager::THeldStatus &changed : result.PreparedChanged) {
            // A bump the database has not heard of yet decides where the order stands.
            if (!Pending(changed.InvoiceNum))
                changes.emplace_back(changed.InvoiceNum, changed.Prepared);
        }
        m_orders.FollowPrepared(changes);
    }
    // Prepared orders out of the window would not come back with F5 either.
    m_orders.DropPreparedBefore(m_db.WindowBound());
    if (m_noItems.size() > std::size_t(m_orders.Count())) {
        std::erase_if(m_noItems, [this](int invoiceNum) {
            return m_orders.IndexOfInvoiceNum(invoiceNum) < 0;
        });
    }

    if (result.FetchFailed) {
        report.Problem = TPollProblem::FetchFailed;
        report.Text = result.Error;
    } else if (result.OverrungFailed) {
        report.Problem = TPollProblem::OverrungFailed;
        report.Text = result.Error;
    } else if (result.MakerFailed) {
        report.Problem = TPollProblem::MakerFailed;
        report.Text = result.MakerError;
    } else if (result.FollowFailed) {
        report.Problem = TPollProblem::FetchFailed;
        report.Text = result.Error;
    }
    return report;
}

void TOrderRefresh::AddOrder(const TPolledOrder &polled, const TRefreshSettings &settings)
{
    TDisplayInvoice *order = m_orders.AddDisplayInvoice();
    order->SetInvoiceNum(polled.InvoiceNum);
    order->SetOrderNum(polled.OrderNum);
    order->SetTillID(polled.TillID);
    order->SetTextColour(settings.WaitingText);
    order->SetBackColour(settings.WaitingBack);
    order->SetCTextColour(settings.CompletedText);
    order->SetCBackColour(settings.CompletedBack);
    order->SetSelectColour(settings.WaitingSelected);
    order->SetCSelectColour(settings.CompletedSelected);
    order->SetFontSize(settings.FontSize);
    order->SetEmpNum(polled.EmpNum);
    order->SetPrepared(Pending(polled.InvoiceNum).value_or(polled.Prepared));
    order->SetSelected(false);
    order->SetDate(polled.Time);
    if (polled.Lines.empty()) {
        // All its lines were read and none is for this kitchen: it goes straight to the
        // prepared view with a line that says so.
        order->SetPrepared(true);
        m_noItems.insert(polled.InvoiceNum);
        TLineitemItem *line = order->Lineitems()->Add();
        line->SetQuantity(0);
        line->SetSize(QStringLiteral("-----"));
        line->SetItemDesc(QStringLiteral("No Items Available"));
    } else {
        bool previousShown = false;
        for (const TPolledLine &polledLine : polled.Lines) {
            if (!LineShown(polledLine.Code, previousShown, settings)) {
                previousShown = false;
                continue;
            }
            TLineitemItem *line = order->Lineitems()->Add();
            line->SetQuantity(polledLine.Quantity);
            line->SetQuantityText(polledLine.QuantityText);
            line->SetSize(polledLine.Size);
            line->SetItemDesc(polledLine.ItemDesc);
            previousShown = true;
        }
    }
    m_orders.InvoiceAdded();
}

bool TOrderRefresh::LineShown(const QString &code, bool previousShown,
                              const TRefreshSettings &settings)
{
    if (!settings.PrinterFilterEnabled)
        return true;
    for (int printerID : settings.PrinterFilterIDs) {
        if (const auto *link = m_printerLinks.FindByCode(code, printerID, true))
            // A modifier follows the line it belongs to.
            return !link->IsChild() || previousShown;
    }
    return false;
}
