#pragma once
// A read-only web page over a text field of a Consulta: the current row's
// text rendered as a page (HTML as HTML, any other text as plain text), for
// the screens that preview what their site will show.  No web engine: links
// open in the system's browser.

#include "platform/ui/LigacaoCampo.h"

#include <QTextBrowser>

class PaginaWebDados : public QTextBrowser, protected ControleDados {
    Q_OBJECT
public:
    explicit PaginaWebDados(QWidget* pai = nullptr);
    ~PaginaWebDados() override;

    void liga(Consulta* consulta, const QString& campo) { ligacao_.liga(consulta, campo); }
    LigacaoCampo& ligacao() { return ligacao_; }

protected:
    void mostraCampo(const Campo& campo) override;
    void gravaCampo(const Campo&) override {}
    QString valorControle() const override { return QString(); }
    void defineSomenteLeitura(bool) override {}

private:
    LigacaoCampo ligacao_;
};
