/*
 * Declares the terms window and the global through which the login window finds and reuses it.
 */
#pragma once
#include "ui/TFormaBase.h"

class QPlainTextEdit;

// The terms of use, read-only.
class TTerminosYCondicionesF : public TFormaBase {
    Q_OBJECT
public:
    explicit TTerminosYCondicionesF(QWidget* parent = nullptr);
    ~TTerminosYCondicionesF() override;

    QPlainTextEdit* TerminosYCondiciones;
};

extern TTerminosYCondicionesF* TerminosYCondicionesF;
