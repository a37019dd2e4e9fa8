// The access key of a third party's invoice: its panel on the status line
// and what it tells of the key as it is typed.

#include "movement/telas/EstMov.h"

#include "movement/EstMovDb.h"
#include "platform/sys/CoresPadrao.h"
#include "platform/ui/ControlesDados.h"
#include "platform/ui/Cores.h"

#include <QHBoxLayout>
#include <QLabel>

// Builds the key panel inside the caller's row and leaves it hidden. Dados must already exist,
// because the edit is bound to its Venda dataset here.
void TEstoqueSaida::montaPainelChave(QHBoxLayout* linha) {
    PnChaveAcesso = new QWidget(this);
    PnChaveAcesso->setObjectName(QStringLiteral("PnChaveAcesso"));
    auto* caixa = new QHBoxLayout(PnChaveAcesso);
    caixa->setContentsMargins(0, 0, 0, 0);
    auto* rotulo = new QLabel(QStringLiteral("Chave de Acesso"), PnChaveAcesso);
    DbChaveAcesso = new EditDados(PnChaveAcesso);
    DbChaveAcesso->setObjectName(QStringLiteral("DbChaveAcesso"));
    DbChaveAcesso->setToolTip(QStringLiteral("Chave de acesso da nota fiscal emitida pelo fornecedor (44 números)"));
    // Room for the 44 digits and a little more, so that nothing typed hides.
    DbChaveAcesso->setMinimumWidth(DbChaveAcesso->fontMetrics().horizontalAdvance(QString(48, u'9')));
    // Binding to the header's danfe column makes the key part of the movement's header, so it is
    // edited and saved with it.
    DbChaveAcesso->liga(&Dados->Venda, QStringLiteral("danfe"));
    DbChaveAcesso->installEventFilter(this);
    rotulo->setBuddy(DbChaveAcesso);
    LbConfereChave = new QLabel(PnChaveAcesso);
    LbConfereChave->setObjectName(QStringLiteral("LbConfereChave"));
    caixa->addWidget(rotulo);
    caixa->addWidget(DbChaveAcesso);
    caixa->addWidget(LbConfereChave);
    // textChanged also fires when code sets the text, so a key loaded into the edit is checked
    // like a typed one. The slot writes to LbConfereChave, which must therefore be created first.
    connect(DbChaveAcesso, &QLineEdit::textChanged, this, [this](const QString& texto) { mostraConferenciaChave(texto); });
    linha->addWidget(PnChaveAcesso);
    PnChaveAcesso->hide();
}

// Only the label's text and colour change here; the key itself is neither altered nor refused.
void TEstoqueSaida::mostraConferenciaChave(const QString& chave) {
    QString texto;
    bool certa = false;
    switch (ConfereChaveNota(chave)) {
        case FalhaChaveNota::Nenhuma:
            // An empty key without a fault leaves the label blank instead of reporting it as
            // checked.
            certa = !chave.isEmpty();
            if (certa) texto = QStringLiteral("Chave conferida");
            break;
        case FalhaChaveNota::Letras:
            texto = QStringLiteral("A chave só pode conter números");
            break;
        case FalhaChaveNota::Tamanho:
            // With 40 characters the label says 4 are missing; with 46 it gives the 46 found
            // against the 44 expected.
            texto = chave.size() < 44 ? QStringLiteral("Faltam %1 números").arg(44 - chave.size())
                                      : QStringLiteral("A chave tem %1 números, são 44").arg(chave.size());
            break;
        case FalhaChaveNota::Digito:
            texto = QStringLiteral("Dígito verificador não confere");
            break;
    }
    LbConfereChave->setText(texto);
    QPalette p = LbConfereChave->palette();
    // Red also applies to the empty key, but with no text nothing shows.
    p.setColor(QPalette::WindowText, CorDeInteiro(certa ? CorVerde : CorVermelha));
    LbConfereChave->setPalette(p);
}
