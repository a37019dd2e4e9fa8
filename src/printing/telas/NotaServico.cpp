/*
 * Fills two printed forms from report templates that their constructors load by name, throwing
 * when a template cannot be loaded. The service note binds no query: text goes into named
 * components, and one write reaches both copies on the sheet. The intervention certificate owns a
 * query that its template is bound to. Prepara points that query at one row and then copies
 * company, customer and equipment data into components, while a hook set in the constructor adds
 * the technician's RG when the report is prepared. Prepara must therefore succeed before the
 * report runs.
 */
#include "printing/telas/NotaServico.h"

#include "common/telas/ImpressaoRelatorio.h"
#include "core/Conversoes.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "core/Variaveis.h"
#include "platform/db/Consulta.h"
#include "platform/report/Modelo.h"

#include <QDateTime>

#include <stdexcept>

TQxNotaServico::TQxNotaServico() : FormRelatorio(QStringLiteral("Nota de Serviço")) {
    IniciaModelosImpressao();
    QString erro;
    const QString arquivo = LocalizaModelo(QStringLiteral("qxnotaservico"), QString());
    // The resolver answers null for whatever query name the template asks for, because this note
    // has no data of its own to bind.
    if (arquivo.isEmpty() || !CarregaModelo(relatorio, arquivo, [](const QString&) { return nullptr; }, {}, &erro))
        throw std::runtime_error("modelo da nota de serviço ausente: " + erro.toStdString());
    // The server's date and time as last read; the machine's before any read.
    const QString agora = DataHoraAtual.trimmed().isEmpty()
                              ? QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))
                              : DataHoraAtual.trimmed();
    // Goes through escreve, so the template needs both "Data" and "Data1".
    escreve(QStringLiteral("Data"), agora);
}

ComponenteRelatorio& TQxNotaServico::c(const QString& nome) {
    ComponenteRelatorio* x = relatorio.componente(nome);
    if (!x) throw std::out_of_range("componente ausente: " + nome.toStdString());
    return *x;
}

// The plain name is written before the copy is looked up, so a template with "Data" but no "Data1"
// throws with the first already changed.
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
    // Prepara replaces this statement with one filtered by recno before it opens the query.
    Intervencao.setSql(QStringLiteral("select * from intervencao"));
    QString erro;
    const QString arquivo = LocalizaModelo(QStringLiteral("impressaointervencao"), QString());
    Consulta* dados = intervencao_.get();
    if (arquivo.isEmpty() ||
        !CarregaModelo(relatorio, arquivo, [dados](const QString& n) { return n.compare(u"Intervencao", Qt::CaseInsensitive) == 0 ? dados : nullptr; },
                       {}, &erro))
        throw std::runtime_error("modelo do atestado ausente: " + erro.toStdString());
    // The hook keeps a pointer to this form and reads the query as it stands at preparation time,
    // so Intervencao must still be open on its row then.
    relatorio.antesPreparar = [this](Relatorio&) {
        // A technician without a staff row leaves the RG empty.
        QString rg;
        // A closed or empty query skips the lookup, and rg stays empty instead of the hook
        // failing.
        if (FormProceda && Intervencao.ativo() && !Intervencao.vazio()) {
            const Campo t = Intervencao.campoSeExiste(QStringLiteral("tecnico"));
            if (t.valido() && !t.comoTexto().trimmed().isEmpty())
                rg = ValorSql(QStringLiteral("select Identidade from vendedor where nome=") + Aspas(t.comoTexto()) + QStringLiteral(" limit 0,1"),
                              &FormProceda->ZelvarRede);
        }
        // Written even when nothing was found, so the RG of an earlier run does not stay on the
        // page.
        c(QStringLiteral("QrIdentidade")).texto = rg;
    };
}

TImpressaoIntervencao::~TImpressaoIntervencao() { Intervencao.fecha(); }

// Nothing is written to the page until the intervention's row has been read. A missing customer or
// equipment row still returns true and leaves its block blank.
bool TImpressaoIntervencao::Prepara(const QString& recno) {
    if (!FormProceda) return false;
    Conexao& rede = FormProceda->ZelvarRede;
    Intervencao.setSql(QStringLiteral("select * from intervencao where recno=") + Aspas(recno));
    if (!Intervencao.abre() || Intervencao.vazio()) return false;
    const auto daIntervencao = [this](const char* coluna) {
        const Campo f = Intervencao.campoSeExiste(QString::fromLatin1(coluna));
        return f.valido() ? f.comoTexto() : QString();
    };
    if (Variaveis) c(QStringLiteral("Imagem")).imagem = Variaveis->LogoEmpresa;
    c(QStringLiteral("EmpresaVenda")).texto = FormProceda->NomeEmpresa;
    c(QStringLiteral("QrMensagem")).texto = FormProceda->EnderecoEmpresa1;
    c(QStringLiteral("QrDados")).texto = FormProceda->EnderecoEmpresa2;
    c(QStringLiteral("QrNumero")).texto = daIntervencao("numero");

    // The establishment is the customer the intervention names.
    Consulta cliente(&rede);
    cliente.setSql(QStringLiteral("select * from cliente where fantasia=") + Aspas(daIntervencao("cliente")) +
                   QStringLiteral(" limit 0,1"));
    const bool temCliente = cliente.abre() && !cliente.vazio();
    const auto doCliente = [&](const char* coluna) {
        if (!temCliente) return QString();
        const Campo f = cliente.campoSeExiste(QString::fromLatin1(coluna));
        return f.valido() ? f.comoTexto().trimmed() : QString();
    };
    c(QStringLiteral("QrRazaoSocial")).texto = doCliente("nome");
    c(QStringLiteral("QrCnpj")).texto = doCliente("cgc");
    // The trim drops the joining space when one part is empty: no street and district "Centro"
    // gives "Centro".
    c(QStringLiteral("QrEndereco")).texto = (doCliente("endereco") + u' ' + doCliente("bairro")).trimmed();
    c(QStringLiteral("QrMunicipio")).texto = doCliente("cidade");
    c(QStringLiteral("QrInscricaoEstadual")).texto = doCliente("InscricaoEstadual");

    // The equipment is the register row of the intervention's serial; the
    // intervention's own EPROM data win over the register's.
    Consulta equipamento(&rede);
    equipamento.setSql(QStringLiteral("select * from veiculos where placa=") + Aspas(daIntervencao("placa")) +
                       QStringLiteral(" limit 0,1"));
    // A blank serial stops the test before the query is opened, so a register row with an empty
    // placa cannot be taken for this equipment.
    const bool temEquipamento = !daIntervencao("placa").trimmed().isEmpty() && equipamento.abre() && !equipamento.vazio();
    const auto doEquipamento = [&](const char* coluna) {
        if (!temEquipamento) return QString();
        const Campo f = equipamento.campoSeExiste(QString::fromLatin1(coluna));
        return f.valido() ? f.comoTexto().trimmed() : QString();
    };
    c(QStringLiteral("QrPlaca")).texto = doEquipamento("placa");
    c(QStringLiteral("QrModelo")).texto = doEquipamento("modelo");
    c(QStringLiteral("QrMarca")).texto = doEquipamento("marca");
    c(QStringLiteral("QrCor")).texto = doEquipamento("cor");
    // With epromversao "1.02" and ano "2005" the page shows "1.02"; a version made of spaces trims
    // to empty and shows "2005".
    if (temEquipamento) {
        const QString versao = daIntervencao("epromversao").trimmed();
        const QString etiqueta = daIntervencao("eprometiqueta").trimmed();
        c(QStringLiteral("QrAno")).texto = versao.isEmpty() ? doEquipamento("ano") : versao;
        c(QStringLiteral("QrChassi")).texto = etiqueta.isEmpty() ? doEquipamento("chassi") : etiqueta;
    } else {
        // Without a register row the intervention's own EPROM data are not printed either.
        c(QStringLiteral("QrAno")).texto.clear();
        c(QStringLiteral("QrChassi")).texto.clear();
    }
    c(QStringLiteral("QrMotivo")).texto = daIntervencao("motivo");
    return true;
}

ComponenteRelatorio& TImpressaoIntervencao::c(const QString& nome) {
    ComponenteRelatorio* x = relatorio.componente(nome);
    if (!x) throw std::out_of_range("componente ausente: " + nome.toStdString());
    return *x;
}
