#pragma once

// The fingerprint reader as the fingerprint window drives it. Templates are text with one
// character per byte (see staff/modStaff.h). Two readers exist: none (no reader installed,
// the normal case on Linux: CreateFingerPrintScanner returns null) and the simulated reader
// for tests and the demo. Main thread only.

#include <QString>

#include <deque>
#include <functional>
#include <memory>

class TFingerPrintScanner
{
public:
    virtual ~TFingerPrintScanner() = default;

    virtual bool Initialise() = 0;
    virtual void ClearBuffer() = 0;
    // Reads a finger: its template, or empty text when the reading was abandoned
    // (CancelCapture while waiting). The user interface stays responsive while it waits.
    virtual QString CaptureTemplate() = 0;
    // True when the two templates set last belong to the same finger.
    virtual bool VerifyTemplates() = 0;
    virtual void SetCapturedTemplate(const QString &value) = 0;
    virtual void SetStoredTemplate(const QString &value) = 0;
    virtual void CancelCapture() = 0;
    virtual bool IsDeviceConnected() = 0;

    // Progress, with the reader's status codes (see StatusText).
    std::function<void(int status)> OnStatus;
};

// The text shown for a status code of the reader; "Unknown" outside its table.
QString StatusText(int status);

// The reader installed on this machine; null when there is none.
std::unique_ptr<TFingerPrintScanner> CreateFingerPrintScanner();

// A reader for tests and the demo: a capture returns the next injected template (waiting,
// with events processed, until one is injected or the capture is cancelled); two templates
// verify when they are equal.
class TSimulatedScanner : public TFingerPrintScanner
{
public:
    bool Initialise() override;
    void ClearBuffer() override;
    QString CaptureTemplate() override;
    bool VerifyTemplates() override;
    void SetCapturedTemplate(const QString &value) override { m_captured = value; }
    void SetStoredTemplate(const QString &value) override { m_stored = value; }
    void CancelCapture() override { m_cancelled = true; }
    bool IsDeviceConnected() override { return Connected; }

    // The finger the next capture reads.
    void InjectTemplate(const QString &value) { m_fingers.push_back(value); }

    bool Connected = true;
    int Verifications = 0; // VerifyTemplates calls with a stored template set

private:
    std::deque<QString> m_fingers;
    QString m_captured;
    QString m_stored;
    bool m_cancelled = false;
};
