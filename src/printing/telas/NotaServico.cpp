#include "printing/telas/NotaServico.h"

#include "common/telas/ImpressaoRelatorio.h"
#include "core/Conversoes.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/db/Consulta.h"
#include "platform/report/Modelo.h"

#include <QDateTime>

#include <stdexcept>

TQxNotaServico::TQxNotaServico() : FormRelatorio(QStringLiteral("Nota de Serviço")) {
    IniciaModelosImpressao();
    QString erro;
    const QString arquivo = LocalizaModelo(QStringLiteral("qxnotaservico"), QString());
    if (arquivo.isEmpty() || !CarregaModelo(relatorio, arquivo, [](const QString&) { return nullptr; }, {}, &erro))
        throw std::runtime_error("modelo da nota de serviço ausente: " + erro.toStdString());
    // The server's date and time as last read; the machine's before any read.
    const QString agora = DataHoraAtual.trimmed().isEmpty()
                              ? QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))
                              : DataHoraAtual.trimmed();
    escreve(QStringLiteral("Data"), agora);
}

ComponenteRelatorio& TQxNotaServico::c(const QString& nome) {
    ComponenteRelatorio* x = relatorio.componente(nome);
    if (!x) throw std::out_of_range("componente ausente: " + nome.toStdString());
    return *x;
}

void TQxNotaServico::escreve(const QString& nome, const QString& texto) {
    c(nome).texto = texto;
    c(nome + u'1').texto = texto;
}

// ---- TImpressaoIntervencao ------------------------------------------------------------------------

TImpressaoIntervencao::TImpressaoIntervencao()
    : FormRelatorio(QStringLiteral("Atestado de Intervenção Técnica")),
      Intervencao(*(intervencao_ = std::make_unique<Consulta>(FormProceda ? &FormProceda->ZelvarRede : nullptr,
                                                               QStringLiteral("Intervencao")))) {
    IniciaModelosImpressao();
    Intervencao.setSql(QStringLiteral("select * from intervencao"));
    QString erro;
    const QString arquivo = LocalizaModelo(QStringLiteral("impressaointervencao"), QString());
    Consulta* dados = intervencao_.get();
    if (arquivo.isEmpty() ||
        !CarregaModelo(relatorio, arquivo, [dados](const QString& n) { return n.compare(u"Intervencao", Qt::CaseInsensitive) == 0 ? dados : nullptr; },
                       {}, &erro))
        throw std::runtime_error("modelo do atestado ausente: " + erro.toStdString());
    relatorio.antesPreparar = [this](Relatorio&) {
        // A technician without a staff row leaves the RG empty.
        QString rg;
        if (FormProceda && Intervencao.ativo() && !Intervencao.vazio()) {
            const Campo t = Intervencao.campoSeExiste(QStringLiteral("tecnico"));
            if (t.valido() && !t.comoTexto().trimmed().isEmpty())
                rg = ValorSql(QStringLiteral("select Identidade from vendedor where nome=") + Aspas(t.comoTexto()) + QStringLiteral(" limit 0,1"),
                              &FormProceda->ZelvarRede);
        }
        c(QStringLiteral("QrIdentidade")).texto = rg;
    };
}

TImpressaoIntervencao::~TImpressaoIntervencao() { Intervencao.fecha(); }

ComponenteRelatorio& TImpressaoIntervencao::c(const QString& nome) {
    ComponenteRelatorio* x = relatorio.componente(nome);
    if (!x) throw std::out_of_range("componente ausente: " + nome.toStdString());
    return *x;
}
