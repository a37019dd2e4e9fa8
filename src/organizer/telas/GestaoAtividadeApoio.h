#pragma once

// The small builders and rules the files of the activity register share:
// its buttons, panels and pictures, the detail fields' lists, and how a
// refusal is told.

#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/DataDigitada.h"
#include "core/Figuras.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "common/telas/ArrastaPainel.h"
#include "common/telas/Calendario.h"
#include "organizer/RegrasAtividade.h"
#include "platform/db/Consulta.h"

#include <QDateTime>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QStringList>
#include <QToolButton>
#include <QVBoxLayout>

namespace gestao_atividade {

inline const QString TituloAtencao = QStringLiteral("Atenção");

inline QPushButton* Botao(QWidget* pai, QLayout* l, const char* nome, const QString& texto) {
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    l->addWidget(b);
    return b;
}
template <class W>
W* Nomeado(W* w, const char* nome) {
    w->setObjectName(QLatin1String(nome));
    return w;
}
inline QLineEdit* SoLeitura(QWidget* pai, const char* nome) {
    auto* e = Nomeado(new QLineEdit(pai), nome);
    e->setReadOnly(true);
    e->setStyleSheet(QStringLiteral("QLineEdit{background:rgb(232,232,232)}"));
    return e;
}
inline QFrame* Painel(QWidget* pai, const char* nome, const QString& titulo, QVBoxLayout*& l) {
    auto* p = Nomeado(new QFrame(pai), nome);
    p->setFrameShape(QFrame::Box);
    p->setAutoFillBackground(true);
    p->setStyleSheet(QStringLiteral("QFrame#%1{background:rgb(240,240,228);border:2px solid rgb(0,0,128)}").arg(QLatin1String(nome)));
    l = new QVBoxLayout(p);
    auto* topo = new QHBoxLayout;
    topo->setSpacing(0);
    auto* t = new QLabel(titulo, p);
    t->setObjectName(QLatin1String(nome) + QStringLiteral("Titulo"));
    t->setStyleSheet(QStringLiteral("background:rgb(0,0,128);color:white;font-weight:bold;padding:3px"));
    topo->addWidget(t, 1);
    auto* fecha = new QToolButton(p);
    fecha->setObjectName(QLatin1String(nome) + QStringLiteral("Fechar"));
    fecha->setText(QStringLiteral("x"));
    fecha->setToolTip(QStringLiteral("Fechar"));
    fecha->setFocusPolicy(Qt::NoFocus);
    fecha->setStyleSheet(QStringLiteral("QToolButton{background:rgb(0,0,128);color:white;font-weight:bold;border:none;padding:0 5px}"));
    topo->addWidget(fecha);
    l->addLayout(topo);
    ArrastaPeloTitulo(t, p);
    p->hide();
    return p;
}
// The calendar picture beside a date edit: a click opens the calendar next
// to the picture, on that edit.
inline QLabel* ImagemCalendario(QWidget* pai, QLineEdit* edit) {
    auto* img = new QLabel(pai);
    img->setObjectName(QStringLiteral("ImCalendario") + edit->objectName());
    img->setPixmap(QPixmap::fromImage(FiguraDoPrograma(QStringLiteral("data22.bmp"), QSize(22, 22))));
    img->setToolTip(QStringLiteral("Calendário"));
    RotuloAbreCalendario(img, edit, true);
    return img;
}
inline QDateTime LeMomento(const QString& texto) {
    if (texto.left(2).trimmed().toInt() <= 0) return {};
    return TextoParaDataHora(NormalizaDataHora(texto.trimmed()));
}
// A small picture that acts on a click, as the register's images do.
inline QLabel* Imagem(QWidget* pai, const char* nome, const char* figura, const QString& dica) {
    auto* r = Nomeado(new QLabel(pai), nome);
    r->setPixmap(QPixmap::fromImage(FiguraDoPrograma(QLatin1String(figura), QSize(18, 18))));
    r->setCursor(Qt::PointingHandCursor);
    r->setToolTip(dica);
    return r;
}
// The detail fields nobody types into (the grey ones) and those whose
// typing goes through the rules.
// Colours of the field being typed in and of the fields at rest (BGR).
constexpr long long CorFocada = 0x0080FFFF, CorJanela = 0x00FFFFFF, CorSomenteLeitura = 0x00E8E8E8;
inline const QStringList CamposCinza{QStringLiteral("Numero"),      QStringLiteral("Inicio"),
                              QStringLiteral("Atendente"),   QStringLiteral("Responsavel"),
                              QStringLiteral("PrevisaoConclusao"), QStringLiteral("Objeto")};
inline const QStringList CamposDigitaveis{QStringLiteral("Cliente"),  QStringLiteral("Contato"),        QStringLiteral("Assunto"),
                                   QStringLiteral("ResumoProblema"), QStringLiteral("Prioridade"), QStringLiteral("Total"),
                                   QStringLiteral("Empresa"),  QStringLiteral("Versao"),         QStringLiteral("Sistema"),
                                   QStringLiteral("PrazoConclusao"), QStringLiteral("Fim"),      QStringLiteral("RetornoCliente")};
inline bool TeclaAltera(const QKeyEvent* k) {
    if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    if (k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Delete) return true;
    return !k->text().isEmpty() && k->text().at(0).isPrint();
}
inline ContextoRegra Contexto(Consulta& atividade, bool arquivo) {
    return ContextoRegra::DoUsuarioLogado(atividade.campo(QStringLiteral("atendente")).comoTextoSql(),
                                          atividade.campo(QStringLiteral("responsavel")).comoTextoSql(), arquivo);
}
inline bool Sim(const QString& resposta) { return resposta == u"SIM"; }
// A refusal told to the user: his name, the text, kind "ERRO".
inline void Recusa(const QString& texto) { Mensagem(UsuarioLogado + texto, TituloAtencao, QStringLiteral("ERRO"), 0, 255); }

}  // namespace gestao_atividade
