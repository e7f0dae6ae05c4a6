/*
 * Records print jobs in memory instead of printing them. RecordingPrinters matches a requested
 * printer name without regard to case, appends a fresh PrintedDocument to its recording and hands
 * out a RecordingPrintDevice that points at that document. The device writes the title, page
 * count, end and abort flags into the document, and records each TextOut stamped with the current
 * font and page. Text is measured through QFontMetrics bound to a ResolutionDevice, which only
 * reports the setup's dots per inch and sheet size, so widths follow that resolution. The
 * constructor calls SetFont, so metrics exist before any measuring call dereferences them.
 */
#include "RecordingPrinter.h"

#include <algorithm>

namespace platform {

// Filters by page number with copy_if, which keeps the drawing order. A page with no texts, or one
// past the last, gives an empty vector.
std::vector<PrintedText> PrintedDocument::Page(int page) const
{
    std::vector<PrintedText> result;
    std::copy_if(texts.cbegin(), texts.cend(), std::back_inserter(result),
                 [page](const PrintedText &t) { return t.page == page; });
    return result;
}

// --- ResolutionDevice -------------------------------------------------------------------

ResolutionDevice::ResolutionDevice(int dpiX, int dpiY, QSize size)
    : m_dpiX(dpiX)
    , m_dpiY(dpiY)
    , m_size(size)
{ }

// Reports only what font measuring needs. Millimetres are derived from dots: the default 812-dot
// width at 203 dpi gives 812 * 25.4 / 203 = 101.6, rounded to 102. A zero or negative dpi gives 0
// instead of dividing by zero. Any metric not listed falls through to 0.
int ResolutionDevice::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
        return m_size.width();
    case PdmHeight:
        return m_size.height();
    case PdmWidthMM:
        return m_dpiX > 0 ? qRound(m_size.width() * 25.4 / m_dpiX) : 0;
    case PdmHeightMM:
        return m_dpiY > 0 ? qRound(m_size.height() * 25.4 / m_dpiY) : 0;
    case PdmNumColors:
        return 2;
    case PdmDepth:
        return 1;
    case PdmDpiX:
    case PdmPhysicalDpiX:
        return m_dpiX;
    case PdmDpiY:
    case PdmPhysicalDpiY:
        return m_dpiY;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        // The pixel ratio is 1, so the scaled ratio is just the scale factor itself.
        return int(devicePixelRatioFScale());
    }
    return 0;
}

// --- RecordingPrintDevice ---------------------------------------------------------------

RecordingPrintDevice::RecordingPrintDevice(PrintedDocument *document,
                                           const RecordingPageSetup &setup)
    : m_document(document)
    , m_setup(setup)
    , m_resolution(setup.dpiX, setup.dpiY, setup.physical)
{
    // Runs before the first SetFont, so the metrics built there come after the substitutes are
    // installed.
    InstallPrintFontSubstitutes();
    // m_metrics is empty until SetFont runs, and GetTextMetrics and TextWidth dereference it, so a
    // default font is set here.
    SetFont(PrintFont());
}

void RecordingPrintDevice::BeginDoc(const QString &title)
{
    m_document->title = title;
    // Starts at page 1, so each NewPage gives the number of the page now being drawn. For example,
    // BeginDoc followed by two NewPage calls leaves the next text on page 3.
    m_document->pages = 1;
}

void RecordingPrintDevice::NewPage()
{
    ++m_document->pages;
}

void RecordingPrintDevice::EndDoc()
{
    m_document->ended = true;
}

void RecordingPrintDevice::Abort()
{
    m_document->aborted = true;
}

QPoint RecordingPrintDevice::PrintingOffset() const
{
    return QPoint(m_setup.gutters.left(), m_setup.gutters.top());
}

QSize RecordingPrintDevice::PrintableSize() const
{
    return m_setup.physical.shrunkBy(m_setup.gutters);
}

void RecordingPrintDevice::SetFont(const PrintFont &font)
{
    m_font = font;
    // Replaces the previous metrics. They are bound to m_resolution, a member declared before
    // m_metrics, so they measure at the setup's resolution.
    m_metrics.emplace(ToQFont(font), &m_resolution);
}

TextMetrics RecordingPrintDevice::GetTextMetrics() const
{
    // The line height is ascent plus descent. Leading is clamped at 0, because QFontMetrics may
    // report a negative leading.
    return TextMetrics {m_metrics->ascent() + m_metrics->descent(),
                        std::max(0, m_metrics->leading())};
}

int RecordingPrintDevice::TextWidth(const QString &text) const
{
    return m_metrics->horizontalAdvance(text);
}

void RecordingPrintDevice::TextOut(int x, int y, const QString &text)
{
    // The page stamped on the text is the current page count at the time of the call.
    m_document->texts.push_back(
        PrintedText {text, m_font.name, m_font.size, m_font.bold, x, y, m_document->pages});
}

// --- RecordingPrinters ------------------------------------------------------------------

RecordingPrinters::RecordingPrinters(QStringList names, RecordingPageSetup setup)
    : m_names(std::move(names))
    , m_setup(setup)
{ }

std::unique_ptr<PrintDevice> RecordingPrinters::CreateDevice(const QString &name)
{
    // A case-blind match, so "label printer" finds "Label Printer". The document then records the
    // installed spelling.
    const auto found = std::find_if(m_names.cbegin(), m_names.cend(), [&](const QString &n) {
        return n.compare(name, Qt::CaseInsensitive) == 0;
    });
    if (found == m_names.cend())
        throw PrinterError(QStringLiteral("The printer [%1] is not installed.").arg(name));
    // Documents live in a deque, so the address handed to the device stays valid when later jobs
    // append theirs.
    PrintedDocument &document = m_recording.documents.emplace_back();
    document.printer = *found;
    // The device copies m_setup now, so a later change through Setup affects only jobs started
    // afterwards.
    return std::make_unique<RecordingPrintDevice>(&document, m_setup);
}

} // namespace platform
