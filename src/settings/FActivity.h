#pragma once

// A small progress window for long work on the main thread: a message above a bar. Shows
// itself at the first step and lets the screen repaint while the work goes on; it cannot be
// closed by the user. Escape calls the cancel handler when one is set (the work decides
// what to do with it). Main thread only.

#include "ActivityProgress.h"

#include <QElapsedTimer>
#include <QWidget>

#include <functional>

class QLabel;
class QProgressBar;

class TfrmActivity : public QWidget, public TActivityProgress
{
    Q_OBJECT

public:
    // Frameless, on top of other windows, 263 x 71 pixels, centred on the primary screen.
    explicit TfrmActivity(QWidget *parent = nullptr);

    // The longest the screen waits for a repaint while steps keep coming, in milliseconds.
    static constexpr int kRepaintIntervalMs = 50;

    void SetMin(int value) override;
    void SetMax(int value) override;
    void AdvanceBy(int n) override;
    void SetAutoStep(bool on) override { AutoStep = on; }
    void ShowStep(const QString &text) override;

    void SetCancelHandler(std::function<void()> handler) { m_onCancel = std::move(handler); }

    bool AutoStep = false;
    int LastAdvance = 0;

    QLabel *lblMsg = nullptr;
    QProgressBar *prg1 = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void StepBy(int n);

    std::function<void()> m_onCancel;
    QElapsedTimer m_sincePaint;
};
