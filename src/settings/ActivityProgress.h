#pragma once

// What a long piece of work reports while it runs: a bar from a minimum to a maximum and a
// line of text. TfrmActivity shows it; tests record it. Main thread only.

#include <QString>

class TActivityProgress
{
public:
    virtual ~TActivityProgress() = default;

    // The bar's range; a call with the value already set changes nothing.
    virtual void SetMin(int value) = 0;
    virtual void SetMax(int value) = 0;
    // Advances the bar by n, unless n equals the last value given here (then nothing).
    virtual void AdvanceBy(int n) = 0;
    // When on, every ShowStep advances the bar by one.
    virtual void SetAutoStep(bool on) = 0;
    // An empty text keeps the current one. Lets the screen repaint.
    virtual void ShowStep(const QString &text) = 0;
};
