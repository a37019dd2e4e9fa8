/*
 * Checks and carries out the cancellation of one movement, in venda/vendadet or os/osdet according
 * to the kind name. VerificarCancelamento runs first and fills the dialog's options;
 * CancelarMovimento then draws the numbers, locks the header and runs its statements in one
 * transaction. Unidade carries the first failure through the helpers, so later statements are
 * skipped and the commit is not reached. The order of statements matters, because lines and
 * related rows are found by the old number, which the same transaction rewrites or deletes.
 */
#include "movement/CancelamentoMovimento.h"

#include "common/Contadores.h"
#include "common/Lancamentos.h"
#include "common/VerificacoesNegocio.h"
#include "core/Conversoes.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/Sql.h"
#include "core/Variaveis.h"
#include "movement/EstornoEstoque.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/db/Transacao.h"
#include "platform/sys/CoresPadrao.h"

namespace {

Conexao& Rede() { return FormProceda->ZelvarRede; }

void Refusa(const QString& texto) {
    Mensagem(UsuarioLogado + texto, QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, CorVermelha);
}

// The four named kinds have a fixed right and ignore `direito`; for the rest the screen's key is
// used, or vendacancelar when it is empty.
QString DireitoDoTipo(const MovimentoCancelar& m) {
    if (m.tipoNome == u"Venda") return QStringLiteral("vendacancelar");
    if (m.tipoNome == u"Venda Consignada") return QStringLiteral("consignacaocancelar");
    if (m.tipoNome == u"Locação") return QStringLiteral("locacaocancelar");
    if (m.tipoNome == u"Transportes") return QStringLiteral("transportescancelar");
    return m.direito.isEmpty() ? QStringLiteral("vendacancelar") : m.direito;
}

// The statements of the unit, each checked; the first failure is kept.
struct Unidade {
    // ok() looks at this counter as well as at `falha`, so a failure it counts stops the unit even
    // when no caller reported one through falhou.
    VigiaFalhasSql vigia;
    QString falha, erro;
    bool ok() const { return falha.isEmpty() && vigia.falhas() == 0; }
    // Does nothing once the unit has failed, so callers can chain statements without testing each
    // result. The connection's message is read straight after the failing statement, before
    // another one can replace it.
    bool executa(const QString& sql) {
        if (!ok()) return false;
        if (!ExecutaSql(sql, nullptr, false) && falha.isEmpty()) {
            falha = sql;
            erro = Rede().erro().mensagem;
        }
        return ok();
    }
    // For a step that returned false or a query that did not open. A later reason does not replace
    // the first, and since `erro` is left empty here, motivo shows this text itself.
    void falhou(const QString& motivo) {
        if (falha.isEmpty()) falha = motivo;
    }
    QString relato() const { return falha.isEmpty() ? vigia.comando() + u'\n' + vigia.erro() : falha + u'\n' + erro; }
    QString motivo() const { return falha.isEmpty() ? vigia.erro() : (erro.isEmpty() ? falha : erro); }
};

// The columns both tables have, recno excepted.
QStringList ColunasComuns(const QString& destino, const QString& origem) {
    Consulta a(&Rede()), b(&Rede());
    // With limit 0 no rows are fetched, as only the column definitions are wanted. An empty result
    // means a table did not open or nothing is shared, and Copia treats both as a failure.
    if (!AbreSql(a, Rede(), QStringLiteral("select * from ") + destino + QStringLiteral(" limit 0")) ||
        !AbreSql(b, Rede(), QStringLiteral("select * from ") + origem + QStringLiteral(" limit 0")) || !a.ativo() ||
        !b.ativo())
        return {};
    QStringList r;
    for (const DefinicaoCampo& d : b.definicoes()) {
        // Lower-cased names let Copia recognise numero and tipo whatever case the table uses.
        // Leaving recno out keeps a copied row from carrying its source's recno, which matters
        // when both tables are the same.
        const QString n = d.nome.toLower();
        if (n != u"recno" && a.temCampo(n)) r << n;
    }
    return r;
}

// Copies the rows of `origem` that meet the condition into `destino`, with
// `numero` and `tipo` given.
bool Copia(Unidade& u, const QString& destino, const QString& origem, const QString& condicao, const QString& numero,
           const QString& tipo) {
    const QStringList colunas = ColunasComuns(destino, origem);
    if (colunas.isEmpty()) {
        u.falhou(QStringLiteral("colunas de ") + origem);
        return false;
    }
    // The select list follows the column list position by position, with constants for two of
    // them: for empresa, numero, tipo and the number CV7 it reads empresa, 'CV7', 'C'. If the two
    // tables do not share tipo, none is written.
    QStringList selecao;
    for (const QString& c : colunas) {
        if (c == u"numero") selecao << Aspas(numero);
        else if (c == u"tipo") selecao << Aspas(tipo);
        else selecao << c;
    }
    return u.executa(QStringLiteral("insert into ") + destino + QStringLiteral(" (") + colunas.join(u',') +
                     QStringLiteral(") select ") + selecao.join(u',') + QStringLiteral(" from ") + origem +
                     QStringLiteral(" where ") + condicao);
}

// The recnos of the screen's receivables rows.
QStringList RecnosRecPag(Unidade& u, const QString& sql) {
    QStringList r;
    // An empty query gives an empty list, not a failure, so the cancellation goes on without
    // touching receivables.
    if (sql.trimmed().isEmpty()) return r;
    Consulta q(&Rede());
    if (!AbreSql(q, Rede(), sql) || !q.ativo()) {
        u.falhou(sql);
        return r;
    }
    for (q.primeiro(); !q.eof(); q.proximo()) r << q.campo(u"recno").comoTexto();
    return r;
}

// The new number replaces what stands before '-F', and four characters from there are kept: with
// VN200, the document VN100-F01 becomes VN200-F01, since locate gives 6 and the substring is -F01.
// Without '-F' locate gives 0, the substring is empty and Documento becomes the bare number.
bool RenumeraRecPag(Unidade& u, const QStringList& recnos, const QString& novo) {
    for (const QString& r : recnos)
        u.executa(QStringLiteral("update recpag set Documento=concat(") + Aspas(novo) +
                  QStringLiteral(",substring(Documento,locate('-F',Documento),4)),DataHoraAtualizado=now(),NF='' "
                                 "where recno=") +
                  Aspas(r));
    return u.ok();
}

}  // namespace

bool CancelamentoEmOs(const QString& tipoNome) { return tipoNome == u"Ordem de Serviço" || tipoNome == u"Adesão"; }

// Both public steps rely on this answer: an empty code hides the keep option in the check and
// forces deletion in CancelarMovimento, so the two agree. The names must match exactly, accents
// included.
QString CodigoMantido(const QString& n) {
    if (CancelamentoEmOs(n)) return QStringLiteral("OS");
    if (n == u"Pedido Cliente") return QStringLiteral("PD");
    if (n == u"Pré-Pedido") return QStringLiteral("PP");
    if (n == u"Transportes") return QStringLiteral("TR");
    if (n == u"Venda") return QStringLiteral("VN");
    if (n == u"Devolução para Fornecedor") return QStringLiteral("DF");
    if (n == u"Devolução do Cliente") return QStringLiteral("DV");
    if (n == u"Saída Interna" || n == u"Transferência Saída") return QStringLiteral("SI");
    return QString();
}

// Refusals are collected rather than returned at once, so the user may see several messages in one
// go. The keep and delete options are set even when the answer is false; the caption only after
// the release is given.
bool VerificarCancelamento(const MovimentoCancelar& m, VerificacaoCancelamento& v) {
    bool recusado = false;
    if (m.numero.trimmed().isEmpty()) {
        Refusa(QStringLiteral(", número inexistente não pode ser cancelado !!!"));
        recusado = true;
    }
    // A kind without a number of its own cannot be kept under a new one.
    v.mantemVisivel = !CodigoMantido(m.tipoNome).isEmpty();
    v.excluiMarcado = !v.mantemVisivel;
    if (m.tipoNome == u"Venda Consignada" || m.tipoNome == u"Locação") {
        if (m.nf.trimmed().isEmpty()) {
            Refusa(QStringLiteral(" não existe nota Fiscal emitida para ser cancelado !!!"));
            recusado = true;
        }
        v.mantemVisivel = false;
        v.excluiMarcado = true;
        // The brackets are stripped, so "[DV12]" is looked up as DV12, and a blank result skips
        // the lookup. Anything but a plain Nao refuses, so a lookup without a clear answer also
        // blocks the cancellation.
        const QString devolucao = RemoveTexto(RemoveTexto(m.destinatario, QStringLiteral("[")), QStringLiteral("]")).trimmed();
        if (!devolucao.isEmpty() &&
            ExisteLinha(QStringLiteral("select recno from venda where empresa=") + Aspas(m.empresa) +
                        QStringLiteral(" and numero=") + Aspas(devolucao)) != Existencia::Nao) {
            Refusa(QStringLiteral(", não é possível excluir esta Venda pois existe uma devolução de consignação [") +
                   devolucao + QStringLiteral("] verifique !!!"));
            recusado = true;
        }
    }
    // The lookup needs a note number. If its result contains digits, an electronic note exists and
    // the user is sent to the NFE function instead.
    bool nfe = false;
    if (!m.nf.trimmed().isEmpty() &&
        !Trim(SoNumeros(DanfeMovimento(m.empresa, m.numero, m.nf), 10)).isEmpty()) {
        Refusa(QStringLiteral(", existe uma nota fiscal eletrônica associado ao movimento, somente pode ser cancelado "
                              "na função de emissão de NFE !"));
        recusado = true;
        nfe = true;
    }
    // A refused request asks for no release.
    if (recusado) return false;
    if (!LiberacaoSupervisor(QStringLiteral("Cancelamento de Movimento"), DireitoDoTipo(m),
                             QStringLiteral("Cancelamento Número:") + m.numero + QStringLiteral(" Fornecedor/Cliente:") +
                                 m.cliente + QStringLiteral(" Nota Fiscal:") + m.nf,
                             QString(), 0, Variaveis ? Variaveis->CorSolida : 0, true))
        return false;
    if (!nfe)
        v.legenda = m.nf.trimmed().isEmpty()
                        ? QStringLiteral(" Cancelar Movimento Número [") + m.numero + u']'
                        : QStringLiteral(" Cancelar a Nota Fiscal Número [") + m.nf + u']';
    return true;
}

bool CancelarMovimento(const MovimentoCancelar& m, bool exclui0) {
    Conexao& rede = Rede();
    const bool emOs = CancelamentoEmOs(m.tipoNome);
    const QString cabecalho = emOs ? QStringLiteral("os") : QStringLiteral("venda");
    const QString linhas = emOs ? QStringLiteral("osdet") : QStringLiteral("vendadet");
    const QString codigo = CodigoMantido(m.tipoNome);
    // A request to keep becomes a deletion when the kind has no code or is one of the two
    // delete-only kinds, so the dialog's answer alone cannot keep them.
    const bool exclui = exclui0 || codigo.isEmpty() || m.tipoNome == u"Venda Consignada" || m.tipoNome == u"Locação";
    const QString empresa = m.empresa, numero = m.numero;
    if (numero.trimmed().isEmpty()) return false;
    const QString doMovimento = QStringLiteral("empresa=") + Aspas(empresa) + QStringLiteral(" and numero=") + Aspas(numero);

    // The numbers, drawn before the unit opens.
    const QString novo = exclui ? QString()
                                : ProximoNumero(empresa, codigo, emOs ? QStringLiteral("os") : QStringLiteral("Venda"));
    if (!exclui && novo.isEmpty()) return false;
    // The cancelled record ends up in venda even for an os movement, so its number comes from the
    // Venda group in both cases.
    const QString cancelado = ProximoNumero(empresa, QStringLiteral("CV"), QStringLiteral("Venda"));
    if (cancelado.isEmpty()) return false;
    // When SI or EI transfers name the sale in placa, a number is put in this shared global before
    // they are undone below. It is drawn ahead of the transaction like the others, and a value
    // already present is kept.
    if (exclui && !emOs && DocumentoItensCancelados.isEmpty() &&
        ExisteLinha(QStringLiteral("select recno from venda where placa=") + Aspas(numero) +
                    QStringLiteral(" and (substring(numero,1,2)='SI' or substring(numero,1,2)='EI')")) == Existencia::Sim)
        DocumentoItensCancelados = ProximoNumero(FormProceda->EmpresaPadrao, QStringLiteral("CV"), QStringLiteral("Venda"));

    bool feito = false;
    QString recusa;
    // Declared outside the block because its texts are read after the transaction object is gone.
    Unidade u;
    {
        Transacao t(rede);
        if (!t.iniciada()) u.falhou(QStringLiteral("START TRANSACTION"));
        // The lock holds the header until the transaction ends, so the number and company compared
        // next cannot be changed by another station in between.
        Consulta trava(&rede);
        if (u.ok() && (!AbreSql(trava, rede,
                                QStringLiteral("select numero,empresa from ") + cabecalho + QStringLiteral(" where recno=") +
                                    Aspas(m.recno) + QStringLiteral(" for update"),
                                false) ||
                       !trava.ativo()))
            u.falhou(QStringLiteral("select ... for update"));
        // The row is found by recno, but its number may have moved on: a sale cancelled elsewhere
        // keeps its recno and now reads CV6 instead of VN100. This is a refusal, kept apart from
        // SQL failures so that the user gets a plain explanation.
        if (u.ok() && (trava.vazio() || trava.campo(u"numero").comoTexto() != numero ||
                       trava.campo(u"empresa").comoTexto() != empresa))
            recusa = UsuarioLogado + QStringLiteral(", o movimento [") + numero +
                     QStringLiteral("] foi cancelado ou alterado em outra estação, operação não foi executada !!!");
        // Read before any row changes. Both branches then address the receivables by recno, so
        // rewriting Documento does not disturb the list.
        const QStringList receber = u.ok() && recusa.isEmpty() ? RecnosRecPag(u, m.sqlRecPag) : QStringList();
        if (u.ok() && recusa.isEmpty() && exclui) {
            for (const QString& r : receber) u.executa(QStringLiteral("delete from recpag where recno=") + Aspas(r));
            u.executa(QStringLiteral("delete from caixa where empresa=") + Aspas(empresa) +
                      QStringLiteral(" and Documento like ") + Aspas(numero + u'%'));
            if (u.ok() && m.placa.startsWith(u"DV") && !ExcluirDevolucao(m.placa, empresa, numero))
                u.falhou(QStringLiteral("devolução ") + m.placa);
            // Stock and serials are handled by line table and old number, so both steps come
            // before the lines are renumbered or deleted.
            if (u.ok()) EstornarEstoqueMovimento(linhas, numero, empresa, -1);
            if (u.ok() && !TransferirSeriais(empresa, QString(), QString(), numero, linhas))
                u.falhou(QStringLiteral("seriais"));
            if (!emOs) {
                // A deleted sale is not removed: its own rows become the cancelled record. The
                // header is addressed by recno, the lines by number and company.
                u.executa(QStringLiteral("update venda set numero=") + Aspas(cancelado) + QStringLiteral(", tipo='C', placa=") +
                          Aspas(numero) + QStringLiteral(" where recno=") + Aspas(m.recno));
                u.executa(QStringLiteral("update vendadet set Numero=") + Aspas(cancelado) +
                          QStringLiteral(", Tipo='C' where Numero=") + Aspas(numero) + QStringLiteral(" and Empresa=") +
                          Aspas(empresa));
                Consulta transf(&rede);
                // The header renumbered above now also has the old number in placa, but its own
                // number starts with CV, so the SI/EI filter leaves it out.
                if (u.ok() && AbreSql(transf, rede,
                                      QStringLiteral("select recno,numero,empresa from venda where placa=") +
                                          Aspas(numero) +
                                          QStringLiteral(" and (substring(numero,1,2)='SI' or substring(numero,1,2)='EI')")) &&
                    transf.ativo()) {
                    for (transf.primeiro(); u.ok() && !transf.eof(); transf.proximo()) {
                        // The lines are looked up with the transfer's own company and reversed
                        // before its header is deleted. A failed reversal ends both loops through
                        // u.ok().
                        Consulta itens(&rede);
                        if (AbreSql(itens, rede,
                                    QStringLiteral("select recno,codigo from vendadet where numero=") +
                                        Aspas(transf.campo(u"numero").comoTexto()) + QStringLiteral(" and Empresa=") +
                                        Aspas(transf.campo(u"empresa").comoTexto())) &&
                            itens.ativo())
                            for (itens.primeiro(); u.ok() && !itens.eof(); itens.proximo())
                                if (!EstornarItemMovimento(QStringLiteral("vendadet"), itens.campo(u"recno").comoTexto()))
                                    u.falhou(QStringLiteral("estorno da transferência ") +
                                             transf.campo(u"numero").comoTexto());
                        u.executa(QStringLiteral("delete from venda where recno=") +
                                  Aspas(transf.campo(u"recno").comoTexto()));
                    }
                }
            } else {
                // An os movement changes tables, so its rows are copied into venda and vendadet
                // first and deleted last. Copia replaces only numero and tipo; placa needs the
                // separate update.
                Copia(u, QStringLiteral("venda"), QStringLiteral("os"), doMovimento, cancelado, QStringLiteral("C"));
                u.executa(QStringLiteral("update venda set placa=") + Aspas(numero) + QStringLiteral(" where numero=") +
                          Aspas(cancelado) + QStringLiteral(" and empresa=") + Aspas(empresa));
                Copia(u, QStringLiteral("vendadet"), QStringLiteral("osdet"), doMovimento, cancelado, QStringLiteral("C"));
                u.executa(QStringLiteral("delete from os where Numero=") + Aspas(numero) + QStringLiteral(" and Empresa=") +
                          Aspas(empresa));
                u.executa(QStringLiteral("delete from osdet where Numero=") + Aspas(numero) +
                          QStringLiteral(" and Empresa=") + Aspas(empresa));
            }
        } else if (u.ok() && recusa.isEmpty()) {
            RegistraLog(QStringLiteral("Cancelamento de Movimento"),
                        QStringLiteral("Usuário Cancelou nota e optou por manter o movimento. [número ") + numero +
                            QStringLiteral("] [Empresa ") + empresa + QStringLiteral("] [Documento ") + m.nf +
                            QStringLiteral("]"));
            // For a sale the roles cross. With VN100 kept as VN200 and cancelled as CV7, the
            // original header becomes CV7 and its copy VN200, while the original lines move to
            // VN200 and their copies become CV7. The header must be copied before it turns into
            // kind C, and the lines before they move, or nothing would be left under VN100 to
            // copy.
            if (!emOs) {
                // The kept movement: a copy of the header under the new number.
                Copia(u, QStringLiteral("venda"), QStringLiteral("venda"), QStringLiteral("recno=") + Aspas(m.recno), novo,
                      m.tipo);
                // The cancelled record's lines, written under their final number.
                Copia(u, QStringLiteral("vendadet"), QStringLiteral("vendadet"), doMovimento, cancelado,
                      QStringLiteral("C"));
                u.executa(QStringLiteral("update vendadet set Numero=") + Aspas(novo) + QStringLiteral(" where Numero=") +
                          Aspas(numero) + QStringLiteral(" and Empresa=") + Aspas(empresa));
                u.executa(QStringLiteral("update serievn set numero=") + Aspas(novo) + QStringLiteral(" where numero=") +
                          Aspas(numero) + QStringLiteral(" and empresa=") + Aspas(empresa));
                RenumeraRecPag(u, receber, novo);
                u.executa(QStringLiteral("update venda set tipo='C', placa=") + Aspas(numero) + QStringLiteral(",numero=") +
                          Aspas(cancelado) + QStringLiteral(" where recno=") + Aspas(m.recno));
                u.executa(QStringLiteral("update grademovimento set numero=") + Aspas(novo) +
                          QStringLiteral(" where numero=") + Aspas(numero) + QStringLiteral(" and empresa=") +
                          Aspas(empresa));
            } else {
                // Here the kept order and the cancelled record are both copies. The rows under the
                // old number feed four copies in all, so they are deleted only at the end.
                Copia(u, QStringLiteral("os"), QStringLiteral("os"), QStringLiteral("recno=") + Aspas(m.recno), novo, m.tipo);
                Copia(u, QStringLiteral("osdet"), QStringLiteral("osdet"), doMovimento, novo, m.tipo);
                // Clears the note number that the copy brought along. The cancelled record is
                // copied from the old header, which this update does not touch.
                u.executa(QStringLiteral("update os set NF='' where Numero=") + Aspas(novo) + QStringLiteral(" and Empresa=") +
                          Aspas(empresa));
                RenumeraRecPag(u, receber, novo);
                Copia(u, QStringLiteral("venda"), QStringLiteral("os"), doMovimento, cancelado, QStringLiteral("C"));
                u.executa(QStringLiteral("update venda set placa=") + Aspas(numero) + QStringLiteral(" where Numero=") +
                          Aspas(cancelado) + QStringLiteral(" and tipo='C' and empresa=") + Aspas(empresa));
                u.executa(QStringLiteral("update serievn set numero=") + Aspas(cancelado) + QStringLiteral(" where numero=") +
                          Aspas(numero) + QStringLiteral(" and empresa=") + Aspas(empresa));
                Copia(u, QStringLiteral("vendadet"), QStringLiteral("osdet"), doMovimento, cancelado, QStringLiteral("C"));
                u.executa(QStringLiteral("Delete from os where Numero=") + Aspas(numero) + QStringLiteral(" and Empresa=") +
                          Aspas(empresa));
                u.executa(QStringLiteral("Delete from osdet where Numero=") + Aspas(numero) +
                          QStringLiteral(" and Empresa=") + Aspas(empresa));
            }
        }
        // A failed commit counts as a failure like the others; the connection's message is stored
        // in the reason before the rollback can replace it.
        if (u.ok() && recusa.isEmpty()) {
            feito = t.confirma();
            if (!feito) u.falhou(QStringLiteral("COMMIT: ") + rede.erro().mensagem);
        }
        if (!feito) t.desfaz();
    }
    if (feito) return true;
    // The transaction is over by now, so no message box keeps the header locked. The drawn numbers
    // are logged so that a gap in the numbering can be explained; on a deletion `novo` is empty.
    RegistraLog(QStringLiteral("Cancelamento de Movimento"),
                QStringLiteral("Não concluído, nada foi gravado [") + numero + QStringLiteral("]; números não usados [") +
                    novo + u' ' + cancelado + QStringLiteral("]\n") + (recusa.isEmpty() ? u.relato() : recusa));
    if (!recusa.isEmpty())
        Mensagem(recusa, QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, CorVermelha);
    else
        Mensagem(UsuarioLogado + QStringLiteral(", o cancelamento não foi concluído e nada foi gravado: ") + u.motivo(),
                 QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, CorVermelha);
    return false;
}
