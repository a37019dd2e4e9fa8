/*
 * Checks, saves and guards the deletion of a company row, whose name other tables store as plain
 * text. Because they hold the name and not a number, a rename has to be carried into each of them:
 * GravaEmpresa saves the row and runs the steps of PassosCascataEmpresa in one transaction, then
 * AcompanhaRenomeEmpresa updates what lies outside the shared database. GravaEmpresa does not
 * validate, so VerificaEmpresa has to run before it on the same row. GuardaExclusaoEmpresa looks
 * for the name in the main tables before a delete, and ContadoresEmpresa is a fixed table of
 * counters and their captions.
 */
#include "registry/EmpresasGrupo.h"

#include "core/Validacoes.h"

#include "core/Conversoes.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/Sql.h"
#include "fiscal/ConfiguracaoFiscal.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/db/Transacao.h"
#include "platform/sys/Apresentador.h"
#include "registry/GravacaoTabelas.h"
#include "schema/MotorTabelas.h"

namespace {

// The literals hold accented letters in UTF-8, hence the explicit decoding.
QString S(const char* t) { return QString::fromUtf8(t); }

// Does nothing without the main form, so the save also works when there is no place for a banner.
void Aviso(const QString& texto) {
    if (FormProceda) FormProceda->MostrarAvisoProcesso(texto);
}

}  // namespace

// The steps run in this order. There are 59 of them, the figure written out in the progress text
// of GravaEmpresa, so adding or removing one means changing that text too. The flag marks tables
// whose EmpresaBaixa column also holds a company name. Where a table is listed again, the later
// pass finds its rows already renamed and changes nothing further.
const std::vector<PassoCascataEmpresa>& PassosCascataEmpresa() {
    static const std::vector<PassoCascataEmpresa> passos{
        {"os"},         {"vendedor"},      {"recpag"},       {"hstconta"},       {"cliente"},     {"fornec"},
        {"estoque", true}, {"venda"},      {"vendadet", true}, {"movihst"},      {"dethst", true}, {"moviment"},
        {"osdet", true}, {"oshst"},        {"oshst"},        {"osdethst", true}, {"caixa"},       {"serie"},
        {"seriecp"},    {"visiemp"},       {"producao"},     {"produtos"},       {"matprima", true}, {"processo"},
        {"prodhst"},    {"prodthst"},      {"matphst"},      {"prochst"},        {"clipot"},      {"kitprima", true},
        {"rateio"},     {"vendedorcom"},   {"tanque"},       {"movdet"},         {"mesas"},       {"clicont"},
        {"atendcli"},   {"concluid"},      {"dentista"},     {"segunda"},        {"terca"},       {"quarta"},
        {"quinta"},     {"sexta"},         {"sabado"},       {"domingo"},        {"radiog"},      {"radiogdt"},
        {"radioghst"},  {"radiogdthst"},   {"espera"},       {"danfe"},          {"sint60a"},     {"grademovimento"},
        {"kit"},        {"formapag"},      {"estoquepreco"}, {"estoquepreco"},   {"estoquepreco"},
    };
    return passos;
}

void VerificaEmpresa(Consulta& empresa, Conexao& rede, QWidget* foco,
                     const std::function<void(const QString& coluna)>& selecionaColuna) {
    // There is no return after a refusal: the checks below count on AbortaSilenciosamente leaving
    // the function, and would otherwise run on with a value already refused.
    auto recusa = [&](const char* coluna, const char* texto) {
        if (selecionaColuna) selecionaColuna(S(coluna));
        Mensagem(UsuarioLogado + S(texto), QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 0, 0, 0, foco);
        AbortaSilenciosamente();
    };
    // The trimmed name is put back into the row, so that the duplicate check here and the save and
    // cascade in GravaEmpresa all work with the same text.
    const QString nome = empresa.campo(u"descricao").comoTexto().trimmed();
    empresa.campo(u"descricao").define(nome);
    if (nome.isEmpty()) recusa("descricao", ", descricao não pode ficar em branco !!!");
    // The apostrophe is the quote character of SQL texts, and this name ends up in the statements
    // of the cascade.
    if (nome.contains(u'\'')) recusa("descricao", ", não é permitido Apóstrofo no Nome da Empresa !!!");
    if (empresa.temCampo(u"ativo")) {
        const QString ativo = empresa.campo(u"ativo").comoTexto();
        // Looks for the field's value inside " SN", with case counting: "S", "N" and a single
        // space pass, "s" or "X" does not. An empty value is accepted before that.
        if (!ativo.isEmpty() && !QStringLiteral(" SN").contains(ativo)) recusa("ativo", " ativo só pode ser (S=Sim ou N=Não) !!!");
    }
    // The notes take the company's CNPJ as it stands: a wrong one is refused
    // here, where it is typed, not at the first note.  A row stored before
    // this check keeps its number until someone types over it, so that its
    // other columns can still be saved.
    if (empresa.temCampo(u"cnpj")) {
        const QString cnpj = empresa.campo(u"cnpj").comoTexto().trimmed();
        const QString recnoLinha = empresa.temCampo(u"recno") ? empresa.campo(u"recno").comoTexto() : QString();
        // True for a new row, a row without recno, or a number that differs from the stored one.
        // The order matters: the stored value is read only when there is a recno to read it by.
        // Both sides are trimmed, so blanks around an unchanged number do not make it count as
        // typed.
        const bool digitado =
            empresa.estado() == EstadoConsulta::Insercao || recnoLinha.isEmpty() ||
            ValorSql(QStringLiteral("select cnpj from empresa where recno=") + Aspas(recnoLinha), &rede).trimmed() != cnpj;
        // An empty CNPJ is accepted; only one that is present and newly typed is examined. An
        // empty result means no problem was found.
        const QString problema = cnpj.isEmpty() || !digitado ? QString() : ProblemaCnpj(cnpj);
        if (!problema.isEmpty()) {
            if (selecionaColuna) selecionaColuna(QStringLiteral("cnpj"));
            Mensagem(UsuarioLogado + QStringLiteral(", o CNPJ [") + cnpj + QStringLiteral("] da empresa é inválido: ") +
                         problema + QStringLiteral(". Corrija o CNPJ e salve novamente."),
                     QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 0, 0, 0, foco);
            AbortaSilenciosamente();
        }
    }
    // Looks for a row that already has this name. When row 7 is edited, finding recno 7 is the row
    // itself and passes, while finding 9 is refused; for a new row, finding one at all is a
    // refusal.
    const QString achado = RecnoEncontrado(rede, QStringLiteral("empresa.descricao"), {nome}, {});
    const QString recno = empresa.temCampo(u"recno") ? empresa.campo(u"recno").comoTexto() : QString();
    if (!achado.isEmpty() && (empresa.estado() == EstadoConsulta::Insercao || achado != recno))
        recusa("descricao", ", nome de Empresa já existe !!!");
}

// Returns an empty text when there was nothing to do or everything worked, otherwise a message
// naming what kept the old name. A failure does not stop the later parts: each is added to the
// list, because the rename itself is already committed.
QString AcompanhaRenomeEmpresa(const QString& antigo, const QString& novo) {
    if (antigo.isEmpty() || antigo == novo || !FormProceda) return {};
    QStringList faltas;
    // The workstation's company is read at login from its per-machine
    // settings: the running program and every machine table of this
    // workstation's database take the new name, or new documents and
    // customers would keep defaulting to a company that no longer exists.
    if (FormProceda->EmpresaPadrao.compare(antigo, Qt::CaseInsensitive) == 0) FormProceda->EmpresaPadrao = novo;
    Conexao& local = FormProceda->ZelvarLocal;
    Consulta tabelas(&local);
    // The table names come from the database's own catalogue, as there may be several that start
    // with configgrl. Asking for the EmpresaLocal column as well leaves out those that the update
    // below could not run on.
    if (!AbreSql(tabelas, local,
                 QStringLiteral("select table_name from information_schema.columns where table_schema=database() and "
                                "table_name like 'configgrl%' and column_name='EmpresaLocal'")) ||
        !tabelas.ativo()) {
        faltas << QStringLiteral("a empresa deste computador (configuração local: ") +
                      MotivoFalhaRegistrada(QStringLiteral("Alteração Empresa"), tabelas.erro(), tabelas.sql()) + u')';
    } else {
        for (tabelas.primeiro(); !tabelas.eof(); tabelas.proximo()) {
            const QString tabela = tabelas.campo(0).comoTexto();
            // The condition on the old name leaves alone a table that is set to another company.
            if (!ExecutaSqlLocal(QStringLiteral("update ") + tabela + QStringLiteral(" set EmpresaLocal=") + Aspas(novo) +
                                     QStringLiteral(" where EmpresaLocal=") + Aspas(antigo),
                                 false))
                faltas << QStringLiteral("a empresa deste computador (tabela ") + tabela + u')';
        }
    }
    QString arquivo;
    // The path comes back through arquivo, so the message can say which file still has the old
    // section.
    if (!fiscal::RenomeiaEmpresaConfiguracaoFiscal(antigo, novo, &arquivo))
        faltas << QStringLiteral("a seção da empresa no arquivo de configuração fiscal ") + arquivo;
    if (faltas.isEmpty()) return {};
    // Begins with a comma, like the other messages here, so that the user's name can be put in
    // front.
    const QString texto = QStringLiteral(", a empresa foi renomeada de [") + antigo + QStringLiteral("] para [") + novo +
                          QStringLiteral("], mas não foi possível levar o novo nome para ") +
                          faltas.join(QStringLiteral("; ")) +
                          QStringLiteral(": confira a empresa deste computador na Configuração Global e salve a "
                                         "configuração da NF-e/NFC-e");
    // The log entry also gives the old and new names, so the rename can be completed by hand
    // later.
    RegistraLog(QStringLiteral("Alteração Empresa"), antigo + QStringLiteral(" -> ") + novo + texto);
    return texto;
}

// Returns the recno of the saved row, or an empty text when nothing was saved, with the reason in
// falha. In aviso the caller may get a message although the save succeeded, so it must not be read
// as a failure. Both pointers may be null.
QString GravaEmpresa(Consulta& empresa, const QString& nomeAntigo, Conexao& rede, QString* falha, QString* aviso) {
    const QString nome = empresa.campo(u"descricao").comoTexto();
    const bool nova = empresa.estado() == EstadoConsulta::Insercao;
    QString recno = empresa.campo(u"recno").comoTexto();
    // Why it failed, for the person: the executors log the server's text of
    // a statement they ran; that of the unit's start or commit is logged here.
    QString erro;
    // The reason is taken from the connection right after the statement that failed, before
    // another one can replace it.
    auto executa = [&](const QString& sql) {
        if (ExecutaSql(sql, &rede, false)) return true;
        erro = MotivoFalhaBanco(rede.erro());
        return false;
    };
    // Declared outside the block because the result is needed after the transaction object is
    // gone.
    bool confirmada = false;
    {
        Transacao t(rede);
        bool ok = t.iniciada();
        if (!ok) erro = MotivoFalhaRegistrada(QStringLiteral("Alteração Empresa"), rede.erro());
        if (ok) {
            if (nova) {
                recno = InsereRegistro(empresa, QStringLiteral("empresa"), false);
                // Both an empty text and "0" mean that no row was created, and the cascade must
                // not start then.
                ok = !recno.isEmpty() && recno != u"0";
            } else {
                ok = GravaAlteracoes(empresa, QStringLiteral("empresa"), recno);
            }
            if (!ok) erro = MotivoFalhaBanco(rede.erro());
        }
        // Also true for a new company, where the old name is empty and the new one is not. The
        // comparison counts letter case, so changing only capitals runs the cascade as well.
        if (ok && nomeAntigo != nome) {
            const auto& passos = PassosCascataEmpresa();
            // The first failing step ends the loop. The commit below is then skipped, so neither
            // the row nor the steps already done are kept.
            for (size_t i = 0; ok && i < passos.size(); ++i) {
                // The index starts at 0, so the first step shows "01/59" and the last "59/59".
                Aviso(S("Não Interrompa - ") + ZerosEsquerda(qint64(i + 1), 2) + S("/59"));
                const QString tabela = S(passos[i].tabela);
                // A table this database does not have, or has without the
                // column, is simply not rewritten.
                const auto tem = [&](const QString& coluna) { return ExisteColuna(rede, tabela, coluna); };
                // visiemp keeps the company's name in Descricao and not in Empresa. It is left
                // alone when there is no old name to look for.
                if (tabela == u"visiemp") {
                    if (!nomeAntigo.isEmpty() && tem(QStringLiteral("Descricao")))
                        ok = executa(QStringLiteral("update visiemp set Descricao=") + Aspas(nome) +
                                     QStringLiteral(" where Descricao=") + Aspas(nomeAntigo));
                } else if (tem(QStringLiteral("Empresa"))) {
                    // Without an old name, the rows that name no company are given to this one.
                    // Null and the empty text both count, as a comparison with '' alone would miss
                    // the nulls. EmpresaBaixa is not filled in this case.
                    if (nomeAntigo.isEmpty()) {
                        ok = executa(QStringLiteral("update ") + tabela + QStringLiteral(" set empresa=") + Aspas(nome) +
                                     QStringLiteral(" where empresa is null or empresa=") + Aspas(QString()));
                    } else {
                        ok = executa(QStringLiteral("update ") + tabela + QStringLiteral(" set Empresa=") + Aspas(nome) +
                                     QStringLiteral(" where Empresa=") + Aspas(nomeAntigo));
                        // A second statement with its own condition, because the two columns of a
                        // row may name different companies: a row can have the old name in
                        // EmpresaBaixa only.
                        if (ok && passos[i].baixa && tem(QStringLiteral("EmpresaBaixa")))
                            ok = executa(QStringLiteral("update ") + tabela + QStringLiteral(" set EmpresaBaixa=") +
                                         Aspas(nome) + QStringLiteral(" where EmpresaBaixa=") + Aspas(nomeAntigo));
                    }
                }
                Aviso(QString());
            }
        }
        // A refused commit counts as a failed save, even though each statement had succeeded.
        if (ok) {
            confirmada = t.confirma();
            if (!confirmada) erro = MotivoFalhaRegistrada(QStringLiteral("Alteração Empresa"), rede.erro());
        }
    }
    Aviso(QString());
    if (confirmada) {
        // Outside the shared database, after the commit: a file or the
        // workstation's own database cannot stand or fall with it.
        if (!nova && !nomeAntigo.isEmpty() && nomeAntigo != nome) {
            // Runs only for an existing company whose non-empty name changed. What it could not
            // update goes into aviso and does not take back the save.
            const QString texto = AcompanhaRenomeEmpresa(nomeAntigo, nome);
            if (aviso) *aviso = texto;
        }
        return recno;
    }
    // Reached only without a commit, so falha is left untouched by a successful save.
    if (falha) *falha = erro;
    return {};
}

// Returns the refusal text of the first table that uses the company, or an empty text when none of
// those listed does. The name must be the stored one, since the tables are searched by it.
QString GuardaExclusaoEmpresa(const QString& descricao, Conexao& rede,
                              const std::function<void(const QString& tabela)>& aoAnalisar) {
    // An empty name identifies no company, and searching by it could match rows that simply have
    // none.
    if (descricao.isEmpty()) return {};
    static const struct {
        const char* tabela;
        const char* mensagem;
    } guardas[] = {
        {"moviment", ", Impossível Excluir, Empresa utilizada na movimentação de Combustivel no Fuvela !!!"},
        {"vendedor", ", Impossível Excluir, Empresa utilizada na Tabela de Vendedor / Funcionário !!!"},
        {"recpag", ", Impossível Excluir, Empresa utilizada no Arquivo de Contas a Pagar/Pagas/Receber/Recebidas/"
                   "Fundos Perdidos/Comissão a Pagar/Comissões Pagas !!!"},
        {"cliente", ", Impossível Excluir, Empresa utilizada no Arquivo de Clientes !!!"},
        {"fornec", ", Impossível Excluir, Empresa utilizada no Arquivo de Fornecedores !!!"},
        {"estoque", ", Impossível Excluir, Empresa utilizada no Arquivo de Estoque !!!"},
        {"venda", ", Impossível Excluir, Empresa utilizada no Arquivo de Movimentação de Estoque !!!"},
        {"os", ", Impossível Excluir, Empresa utilizada no Arquivo de Movimentação de Estoque Ordem de "
               "Serviço/Orçamento !!!"},
        {"caixa", ", Impossível Excluir, Empresa utilizada no Movimento de Caixa !!!"},
    };
    // The order of the list decides which message is shown when several tables use the company, as
    // the search ends at the first hit.
    for (const auto& g : guardas) {
        const QString tabela = S(g.tabela);
        // Told before the table is known to exist, so a progress display also hears of tables that
        // are then skipped.
        if (aoAnalisar) aoAnalisar(tabela);
        // A table missing from this database uses no company.
        if (!ExisteColuna(rede, tabela, QStringLiteral("recno"))) continue;
        if (!RecnoEncontrado(rede, tabela + QStringLiteral(".empresa"), {descricao}, {}).isEmpty()) return S(g.mensagem);
    }
    return {};
}

// Pairs a counter's name with its caption, in a list built once that lives until the program ends.
// The captions of numerorps, numerogradeentrada and numerogradesaida are empty, so code that shows
// them has to cope with a blank one.
const std::vector<ContadorEmpresa>& ContadoresEmpresa() {
    static const std::vector<ContadorEmpresa> c{
        {"numerovenda", "Venda"},
        {"numerocompra", "Compra"},
        {"numeroorcamento", "Orçamento"},
        {"numeroorcamentocancelado", "Orç cancelado"},
        {"numeroordemservico", "Ordem Serviço"},
        {"numeroentradainterna", "Ent.Interna"},
        {"numerosaidainterna", "Saída Interna"},
        {"numeropedido", "Pedido"},
        {"numerodevolucaofornecedor", "Dev.Fornecedor"},
        {"numeropedidofornecedor", "Ped.Fornecedor"},
        {"numnotafiscal", "Nota Fiscal"},
        {"numnotafiscalservico", "Nota Fiscal de Serviço"},
        {"numnotafiscaleletronica", "NFe"},
        {"numnotafiscaleletronicaservico", "NFe Serviço"},
        {"numnotafiscalconsumidoreletronica", "Nota consumidor"},
        {"numerorps", ""},
        {"numerocompraconsignada", "Compra Consignada"},
        {"numerorateio", "Rateio"},
        {"numerorateioautomatico", "Rateio aut"},
        {"numerodistribuir", "Distribuir"},
        {"numeroconsumo", "Consumo"},
        {"numerovarnel", "Varnel"},
        {"numerobens", "Bens"},
        {"numeronumdocumento", "Documento"},
        {"numeroproducao", "Produção"},
        {"numeroproducaoorcamento", "Produção Orç"},
        {"numeroproducaoorcamentocancelado", "Prod Orç cancelado"},
        {"numerovendacancelada", "Venda Cance"},
        {"numerovendaconsignada", "Consignação"},
        {"numerodevolucaocliente", "Dev Cliente"},
        {"numeroperda", "Perda"},
        {"numeroatendimento", "Dental"},
        {"numerotransporte", "Transporte"},
        {"numeroventro", "Ventro"},
        {"numerodevolucaoconsignacao", "Dev Consignação"},
        {"numeroexpedicao", "Expedição"},
        {"numerodoc", "Doc"},
        {"numeroprepedido", "Pré-Pedido"},
        {"numeroparlex", "Parlex"},
        {"numerofrete", "Frete"},
        {"numerodav", "Dav"},
        {"numeroprevenda", "Pré venda"},
        {"numerogradeentrada", ""},
        {"numerogradesaida", ""},
        {"numeroreserva", "Reserva"},
        {"numeroreservacancelada", "Reserva cancelada"},
        {"nummdfe", "Número MDFe"},
    };
    return c;
}
