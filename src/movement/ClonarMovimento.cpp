/*
 * Copies one movement, header and lines, under a new number within the same pair of tables.
 * ExibirClonar checks that the source exists and asks the user, then hands over to ExecutarClonar,
 * which can also be called directly and so repeats the table check. The copy reads the locked
 * source header, inserts the new header, then the lines, and last rewrites the header's total from
 * the lines it counted. Failures are gathered in the unit and told once the transaction has ended.
 */
#include "movement/ClonarMovimento.h"

#include "common/Contadores.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/Sql.h"
#include "movement/UnidadeSql.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/db/Transacao.h"
#include "platform/sys/CoresPadrao.h"

#include <QDateTime>

namespace {

// The transaction and the queries opened here share this connection. A query on another one would
// not see the uncommitted copy and could wait on the locked header.
Conexao& Rede() { return FormProceda->ZelvarRede; }

bool Abre(Consulta& q, const QString& sql) { return AbreSql(q, Rede(), sql) && q.ativo(); }

// A column of the source row as it goes into the copy: null stays null.
QString Valor(const Consulta& q, const QString& coluna) {
    // A column the source lacks also becomes null. The word goes into the statement unquoted,
    // since quoted it would be stored as text.
    const Campo c = q.campoSeExiste(coluna);
    if (!c.valido() || c.isNull()) return QStringLiteral("null");
    return Aspas(c.comoTextoSql());
}
double Nr(const Consulta& q, QStringView nome) {
    const Campo c = q.campoSeExiste(nome);
    return c.valido() ? c.comoReal() : 0.0;
}

// The table names are joined into the SQL as they come, so only these two exact pairs pass; a
// header table with the other kind's lines is refused as well.
bool TabelasValidas(const QString& tabela, const QString& detalhe) {
    return (tabela == u"venda" && detalhe == u"vendadet") || (tabela == u"os" && detalhe == u"osdet");
}

// The line columns carried over to the copy; a column not listed is not copied. Names the table
// lacks are skipped, so one list serves vendadet and osdet. Empresa, maquina, numero and data are
// set by ExecutarClonar and must stay out of it, or the insert would name them twice.
const QStringList ColunasLinha{
    QStringLiteral("total"), QStringLiteral("icms"), QStringLiteral("qtde"), QStringLiteral("ipi"),
    QStringLiteral("precovenda"), QStringLiteral("vlipi"), QStringLiteral("desconto"), QStringLiteral("vldesconto"),
    QStringLiteral("acrescimo"), QStringLiteral("vlacrescimo"), QStringLiteral("comissao"), QStringLiteral("vlcomissao"),
    QStringLiteral("codigo"), QStringLiteral("SitTrib"), QStringLiteral("tipo"), QStringLiteral("descricao"),
    QStringLiteral("situacao"), QStringLiteral("CodigoFornecedor"), QStringLiteral("Unidade"),
    QStringLiteral("Detalhada"), QStringLiteral("Converte"), QStringLiteral("piscst"),
    QStringLiteral("tipodecalculopis"), QStringLiteral("pisvbc"), QStringLiteral("pisppis"), QStringLiteral("pisvpis"),
    QStringLiteral("pisvaliqprod"), QStringLiteral("tipodecalculopisst"), QStringLiteral("pisstvbc"),
    QStringLiteral("pisstppis"), QStringLiteral("pisstvaliqprod"), QStringLiteral("pisstvpis"),
    QStringLiteral("tipodecalculocofins"), QStringLiteral("cofcst"), QStringLiteral("cofvbc"),
    QStringLiteral("cofpcofins"), QStringLiteral("cofvcofins"), QStringLiteral("cofvaliqprod"),
    QStringLiteral("tipodecalculocofinsst"), QStringLiteral("cofstvbc"), QStringLiteral("cofstpcofins"),
    QStringLiteral("cofstvcofins"), QStringLiteral("cofstvaliqprod"), QStringLiteral("vl_pis_ret"),
    QStringLiteral("vl_cofins_ret"), QStringLiteral("nat_bc_cred"), QStringLiteral("pis_nat_retencao"),
    QStringLiteral("cofins_nat_retencao"), QStringLiteral("IcmsSubstituicao"), QStringLiteral("mva"),
    QStringLiteral("LucroPresumido")};

}  // namespace

// Either pointer may be null when the caller wants only the yes or no. On false both outputs are
// left as they were.
bool CodigoClonar(const QString& tipoNome, QString* codigo, QString* grupo) {
    struct Def {
        const char16_t* nome;
        const char* codigo;
        const char* grupo;
    };
    static const Def defs[] = {{u"Orçamento", "OR", "Os"},
                               {u"Pedido para Fornecedor", "PF", "venda"},
                               {u"Ordem de Serviço", "OS", "Os"},
                               {u"Adesão", "OS", "Os"},
                               {u"Venda Consignada", "VC", "venda"},
                               {u"Locação", "LO", "venda"}};
    for (const Def& d : defs)
        if (tipoNome == QStringView(d.nome)) {
            if (codigo) *codigo = QString::fromLatin1(d.codigo);
            if (grupo) *grupo = QString::fromLatin1(d.grupo);
            return true;
        }
    return false;
}

// In a mode other than "N" this only checks the source and returns empty without cloning. A lookup
// that gives anything but Sim is reported as an empty file.
QString ExibirClonar(const QString& tipoNome, const QString& tabela, const QString& detalhe, const QString& empresa,
                     const QString& numero, const QString& modo) {
    if (!TabelasValidas(tabela, detalhe)) return QString();
    if (ExisteLinha(QStringLiteral("select recno from ") + tabela + QStringLiteral(" where empresa=") + Aspas(empresa) +
                    QStringLiteral(" and numero=") + Aspas(numero)) != Existencia::Sim) {
        Mensagem(UsuarioLogado + QStringLiteral(", o Arquivo está vazio não é possível Clonar  !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, CorVermelha);
        return QString();
    }
    if (modo != u"N") return QString();
    if (Mensagem(UsuarioLogado + QStringLiteral(", deseja clonar ") + tipoNome + QStringLiteral(" ?"),
                 QStringLiteral("Responda-me"), QStringLiteral("?")) != u"SIM")
        return QString();
    return ExecutarClonar(tipoNome, empresa, numero, tabela, detalhe, modo);
}

QString ExecutarClonar(const QString& tipoNome, const QString& empresa, const QString& numero, const QString& tabela,
                       const QString& detalhe, const QString& modo, const QString& data) {
    if (!TabelasValidas(tabela, detalhe)) return QString();
    QString codigo, grupo;
    if (!CodigoClonar(tipoNome, &codigo, &grupo)) {
        // Without a number code the copy would have no number at all.
        Mensagem(UsuarioLogado + QStringLiteral(", o tipo [") + tipoNome +
                     QStringLiteral("] não tem numeração própria e não pode ser clonado !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, CorVermelha);
        return QString();
    }
    const QString onde = QStringLiteral(" where empresa=") + Aspas(empresa) + QStringLiteral(" and numero=") + Aspas(numero);
    // Drawn ahead of the transaction, so a copy that fails leaves this number unused; the log
    // entries below name it.
    const QString novo = ProximoNumero(empresa, codigo, grupo);
    if (novo.isEmpty()) return QString();

    bool concluida = false, sumiu = false;
    QString erro, relato;
    {
        // The unit lives only inside this block, which is why its error texts are copied out at
        // the end for the log and message.
        UnidadeSql u(EtapaClonarGancho);
        Transacao t(Rede());
        if (!t.iniciada()) u.falhou(QStringLiteral("START TRANSACTION"));
        Consulta cab(&Rede());
        if (u.ok() && (!AbreSql(cab, Rede(), QStringLiteral("select * from ") + tabela + onde + QStringLiteral(" for update"),
                                false) ||
                       !cab.ativo()))
            u.falhou(QStringLiteral("select ... for update"));
        // The source can vanish between the first check and the lock. That is kept apart from an
        // SQL failure and gets its own message.
        if (u.ok() && cab.vazio()) sumiu = true;
        if (u.ok() && !sumiu) {
            // A given `data` replaces the source's date, and a date that is not valid makes both
            // data and abertura null. The time comes from the source's abertura, or from the clock
            // when it has none, and loses its seconds: 14:37:52 is written as 14:37:00.
            const QDate dia = data.trimmed().isEmpty() ? cab.campo(u"data").comoData() : TextoParaData(data);
            const QDateTime abertura = cab.campo(u"abertura").comoDataHora();
            const QTime hora = abertura.isValid() && !cab.campo(u"abertura").isNull()
                                   ? abertura.time()
                                   : QTime::currentTime();
            const QString diaSql = dia.isValid() ? Aspas(dia.toString(QStringLiteral("yyyy-MM-dd"))) : QStringLiteral("null");
            const QString aberturaSql =
                dia.isValid() ? Aspas(dia.toString(QStringLiteral("yyyy-MM-dd")) + u' ' +
                                      hora.toString(QStringLiteral("hh:mm")) + QStringLiteral(":00"))
                              : QStringLiteral("null");
            // The values must follow the column list of the insert below: six here, eleven from
            // the loop, then operador and numero, nineteen in all. A column added to one side
            // needs its value at the same place on the other.
            QStringList valores{Valor(cab, QStringLiteral("Empresa")), Aspas(NumeroMaquina),
                                Valor(cab, QStringLiteral("NF")), Valor(cab, QStringLiteral("defeitoreclamado")),
                                diaSql, aberturaSql};
            for (const char16_t* c : {u"Tipo", u"Total", u"DescontoTotal", u"Cliente", u"destinatario", u"Vendedor",
                                      u"Natureza", u"Comissao", u"VlComissao", u"Placa", u"Observacao"})
                valores << Valor(cab, QString::fromUtf16(c));
            valores << Aspas(UsuarioLogado) << Aspas(novo);
            u.executa(QStringLiteral("insert into ") + tabela +
                      QStringLiteral(" (Empresa,maquina,nf,defeitoreclamado,data,abertura,tipo,total,descontototal,cliente,"
                                     "destinatario,vendedor,natureza,comissao,vlcomissao,placa,observacao,operador,"
                                     "numero) VALUES (") +
                      valores.join(u',') + u')');
            u.etapa(QStringLiteral("cabecalho"));

            Consulta linhas(&Rede());
            // Ordered by recno so that the copies are inserted in the sequence of the originals.
            if (u.ok() && !Abre(linhas, QStringLiteral("select * from ") + detalhe + onde + QStringLiteral(" order by recno")))
                u.falhou(detalhe);
            // Sums Total plus VlIpi of the lines that count. Lines of 100 with 10 IPI and 40 with
            // none, next to a removed one of 50, give 150; a DescontoTotal of 15 then leaves 135
            // in the header.
            double total = 0;
            for (linhas.primeiro(); u.ok() && !linhas.eof(); linhas.proximo()) {
                // A removed line is copied as removed, and counts for nothing.
                if (linhas.campoSeExiste(u"tipo").valido() && linhas.campo(u"tipo").comoTexto() != u"R")
                    total += Nr(linhas, u"Total") + Nr(linhas, u"VlIpi");
                QStringList colunas{QStringLiteral("Empresa"), QStringLiteral("maquina"), QStringLiteral("numero"),
                                    QStringLiteral("data")};
                // The line keeps its own date; the `data` argument changes only the header.
                QStringList v{Valor(cab, QStringLiteral("Empresa")), Aspas(NumeroMaquina), Aspas(novo),
                              Valor(linhas, QStringLiteral("Data"))};
                for (const QString& c : ColunasLinha) {
                    // The name and its value are added together or not at all, which keeps the two
                    // lists aligned.
                    if (!linhas.temCampo(c)) continue;
                    colunas << c;
                    v << Valor(linhas, c);
                }
                u.executa(QStringLiteral("insert into ") + detalhe + QStringLiteral(" (") + colunas.join(u',') +
                          QStringLiteral(") VALUES (") + v.join(u',') + u')');
                u.etapa(QStringLiteral("linha"));
            }
            // Replaces the total copied from the source, which may differ from the sum of its
            // lines.
            u.executa(QStringLiteral("update ") + tabela + QStringLiteral(" set total=") +
                      FloatSql(total - Nr(cab, u"DescontoTotal")) + QStringLiteral(" where numero=") + Aspas(novo) +
                      QStringLiteral(" and empresa=") + Aspas(empresa));
            // The only place that can set success. A failure, a vanished source or a commit that
            // did not go through ends in the rollback below.
            concluida = u.conclui(t);
        }
        if (!concluida) t.desfaz();
        erro = u.erro();
        relato = u.relato();
    }
    if (!concluida) {
        if (sumiu) {
            RegistraLog(QStringLiteral("Clonar"), QStringLiteral("Origem não encontrada; número não usado [") + novo + u']');
            Mensagem(UsuarioLogado + QStringLiteral(", o Arquivo está vazio não é possível Clonar  !!!"),
                     QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, CorVermelha);
            return QString();
        }
        RegistraLog(QStringLiteral("Clonar"),
                    QStringLiteral("Não concluída, nada foi gravado; número não usado [") + novo + QStringLiteral("]\n") + relato);
        Mensagem(UsuarioLogado + QStringLiteral(", a cópia não foi concluída e nada foi gravado: ") + erro,
                 QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, CorVermelha);
        return QString();
    }
    // Only mode "N" announces success; failures above are told in any mode, and other callers
    // learn the new number from the result.
    if (modo == u"N")
        Mensagem(QStringLiteral("tipo (") + numero + QStringLiteral(") Clonado para (") + novo + u')',
                 QStringLiteral("Sucesso !!!"), QStringLiteral("OK"), 0, CorVerde);
    return novo;
}
