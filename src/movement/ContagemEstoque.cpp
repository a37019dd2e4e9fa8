#include "movement/ContagemEstoque.h"

#include "core/ConexaoBanco.h"
#include "core/Datas.h"
#include "core/Globais.h"
#include "core/Conversoes.h"
#include "core/Progresso.h"
#include "core/RegistroLog.h"
#include "core/Servicos.h"
#include "core/Sql.h"
#include "movement/ReparoEstoque.h"
#include "movement/TiposMovimento.h"
#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "platform/db/Transacao.h"
#include "schema/MotorTabelas.h"
#include "schema/ReparosDados.h"

#include <QDateTime>
#include <vector>

namespace {

void Avisa(const AvisoContagem& aviso, const QString& texto) {
    if (aviso) aviso(texto);
    else JanelaProgresso(QStringLiteral("Contagem de Estoque"), QStringLiteral("andamento"), texto, 0, 1);
}

// One run of the count.  Every work table is a TEMPORARY table of this run's
// own connection: two counts started at once on two workstations never see
// each other's sums, and nothing is left behind when a run dies.  A temporary
// table may appear only once per statement, so every statement below names
// each of them once.
//
// The count reads each movement table once, into a small grouped work table
// (one row per product, company, unit, drawing company and kind of line);
// everything after that works on those rows.  The grouped reads run first,
// outside the transaction that then applies the sums, so that the stock rows
// stay locked only for the short applying part.
class Contador {
public:
    Contador(Conexao& c, const AvisoContagem& aviso) : c_(c), aviso_(aviso) {}

    int falhas() const { return falhas_; }
    void falhou() { ++falhas_; }

    bool executa(const QString& sql, bool mostra = false) {
        if (ExecutaSqlSemReplicacao(sql, &c_, mostra, true)) return true;
        ++falhas_;
        return false;
    }
    bool temporaria(const QString& nome, const QString& select) {
        executa(QStringLiteral("drop temporary table if exists ") + nome);
        return executa(QStringLiteral("create temporary table ") + nome + u' ' + select, true);
    }
    void descarta(const QString& nome) { executa(QStringLiteral("drop temporary table if exists ") + nome); }
    bool temLinhas(const QString& tabela) {
        return TabelaExiste(c_, QStringLiteral("select recno from ") + tabela + QStringLiteral(" limit 0")) &&
               !ValorSql(QStringLiteral("select 1 from ") + tabela + QStringLiteral(" limit 1"), &c_).isEmpty();
    }
    // True when the work table holds a row (false also when it is missing).
    bool preenchida(const QString& nome) {
        return !ValorSql(QStringLiteral("select 1 from ") + nome + QStringLiteral(" limit 1"), &c_).isEmpty();
    }
    void avisa(const QString& texto) { Avisa(aviso_, texto); }

    // Every sum of the count lands first in one work table of signed
    // quantities keyed on product, company and unit; the stock rows are then
    // written once, by one grouped join.  Writing each partial sum straight
    // onto the stock rows cost one pass over the whole stock per sum, which
    // was most of a count's time on a large catalogue.
    void criaSoma() {
        temporaria(Soma, QStringLiteral("(codigo varchar(60),empresa varchar(60),unidade varchar(60),qtde double,"
                                        "key (codigo,empresa))"));
    }
    // Adds the rows of the grouped work table `grupo` (columns codigo, the
    // company column, unidade and the expression's) to the sums.
    void aplica(const QString& grupo, const QString& expressao, const QString& onde = QString(),
                const QString& empresa = QStringLiteral("empresa")) {
        executa(QStringLiteral("insert into ") + Soma + QStringLiteral(" (codigo,empresa,unidade,qtde) select codigo,") +
                    empresa + QStringLiteral(",unidade,") + expressao + QStringLiteral(" from ") + grupo +
                    (onde.isEmpty() ? QString() : QStringLiteral(" where ") + onde),
                true);
    }
    // The sums per product and company, as a derived table for one join:
    // a multi-table update changes a row once, whatever the join brings.
    static QString SomasPorEmpresa() {
        return QStringLiteral("(select codigo,empresa,sum(qtde) as qtde from ") + Soma +
               QStringLiteral(" group by codigo,empresa)");
    }
    static inline const QString Soma = QStringLiteral("contagem_soma");

    // Lines kept in a larger unit count through the unit table: the work
    // rows of taxed lines are dropped first (their `icms` is a tax rate, not
    // a factor), then the rest take the relation and the product's unit.
    void converteUnidades(const QString& grupo, const QString& taxado, bool soRelacaoPositiva) {
        executa(QStringLiteral("delete from ") + grupo + QStringLiteral(" where ") + taxado);
        executa(QStringLiteral("update ") + grupo + QStringLiteral(" g inner join unidade on g.unidade=unidade.descricao "
                                                                   "set g.fator=unidade.relacao,g.unidade=unidade.unidade") +
                (soRelacaoPositiva ? QStringLiteral(" where unidade.relacao>0") : QString()));
    }

private:
    Conexao& c_;
    const AvisoContagem& aviso_;
    int falhas_ = 0;
};

QString Lista(const QString& tipos) { return Aspas(tipos); }

// What a grouped read leaves for the applying part: the steps that put its
// sums onto the destination, run inside the transaction.
using Aplicacao = std::function<void(Contador&)>;

QString Grupo(const QString& tabela) { return QStringLiteral("contagem_") + tabela; }

// The grouping of a whole movement table.  Its text columns are grouped on
// their bytes: hashing the raw bytes costs a fraction of comparing under the
// columns' case-insensitive collation, which was most of a count's time.
// Values the collation holds equal ("p1", "P1 ") may then fall into separate
// work rows; nothing is lost, since every later step matches the work rows
// to the stock, the batches and the unit table under the collation and adds
// up every row that matches.  The selected columns take their group's value
// as it is (all its lines have the same bytes).
QString Agrupamento(std::initializer_list<QString> texto, const QString& resto = QString()) {
    QStringList chaves;
    for (const QString& coluna : texto) chaves << QStringLiteral("cast(") + coluna + QStringLiteral(" as binary)");
    if (!resto.isEmpty()) chaves << resto;
    return QStringLiteral(" group by ") + chaves.join(u',');
}

// Raw materials consumed by production (kinds 0 and 1) subtract.
Aplicacao AgrupaMateriaPrima(Contador& k, const QString& tabela, const QString& filtro) {
    if (!k.temLinhas(tabela)) return {};
    const QString grupo = Grupo(tabela);
    k.temporaria(grupo, QStringLiteral("select codigo,empresa,unidade,sum(qtde) as qtde from ") + tabela +
                            QStringLiteral(" where tipo in ('0','1')") + filtro +
                            Agrupamento({QStringLiteral("codigo"), QStringLiteral("empresa"), QStringLiteral("unidade")}));
    return [grupo](Contador& k) {
        k.aplica(grupo, QStringLiteral("-qtde"));
        k.descarta(grupo);
    };
}

// Service-order lines of kind 0 subtract; lines measured in square metres
// subtract their area times their quantity.  The product filter does not
// narrow the square-metre lines.
Aplicacao AgrupaOrdemServico(Contador& k, const QString& tabela, const QString& data, const QString& filtro) {
    if (!k.temLinhas(tabela)) return {};
    const QString grupo = Grupo(tabela);
    k.temporaria(grupo,
                 QStringLiteral("select codigo,empresa,unidade,if(icms>0,1,0) as taxado,0e0 as fator,"
                                "sum(if(metroquadrado>0,metroquadrado*qtde,qtde)) as qtde from ") +
                     tabela + QStringLiteral(" where locate(tipo,") + Lista(TiposSemEstoque()) +
                     QStringLiteral(")=0 and tipo='0'") + data +
                     QStringLiteral(" and (metroquadrado>0 or ((metroquadrado<=0 or metroquadrado is null)") + filtro +
                     QStringLiteral("))") +
                     Agrupamento({QStringLiteral("codigo"), QStringLiteral("empresa"), QStringLiteral("unidade")},
                                 QStringLiteral("taxado")));
    return [grupo](Contador& k) {
        k.aplica(grupo, QStringLiteral("-qtde"));
        k.converteUnidades(grupo, QStringLiteral("taxado=1"), false);
        k.aplica(grupo, QStringLiteral("-qtde*fator"), QStringLiteral("fator<>0"));
        k.descarta(grupo);
    };
}

// The kind of a grouped line, as bits: 1 taxed (its `icms` above 0), 2 kept
// in a larger unit (`qtderelacionada` above 1), 4 an entry kind (a production
// item only once concluded), 8 an exit kind.
constexpr int Taxado = 1, Relacionada = 2, Entrada = 4, Saida = 8;
QString Bit(int bit) { return QStringLiteral("classe&") + QString::number(bit); }

// Sales lines (`vendadet`, `dethst`) or production items (`produtos`,
// `prodthst`, concluded ones only adding).  Each line moves quantity ×
// `qtderelacionada` (0 or null counts as 1); a line kept in a larger unit
// takes the product's unit; a line drawn on another company's stock
// subtracts its quantity there.  With `lotes`, the batches take the same
// sums by lot.  A sales line drawn on its own company counts as not drawn
// (the full recount also clears such marks); a production item's does not.
Aplicacao AgrupaLinhas(Contador& k, const QString& tabela, bool paraHistorico, const QString& data,
                       const QString& filtro, bool lotes, const QString& fiscal) {
    if (!k.temLinhas(tabela)) return {};
    const bool producao = tabela.contains(QLatin1String("prod"));
    const QString grupo = Grupo(tabela);
    const QString entrada = QStringLiteral("locate(tipo,") + Lista(TiposSomaEstoque()) + QStringLiteral(")>0") +
                            (producao ? QStringLiteral(" and dataconclusao is not null") : QString());
    const QString saida = QStringLiteral("locate(tipo,") + Lista(TiposSubtraiEstoque()) + QStringLiteral(")>0");
    const QString lote = lotes ? QStringLiteral("lote,") : QString();
    // The lines are grouped on their raw kind and flags; the kind is told
    // apart in the select list, which the server works out once per new
    // group, not per line: matching every line's kind against the kind lists
    // made the read a third slower, and a pass over the grouped rows
    // afterwards cost more than the rows it dropped.  An empty kind is found
    // in any list, so it moves no stock; nor does a null one: such groups,
    // and those of kinds that neither add nor subtract, are left out.
    const QString chaves =
        (lotes ? Agrupamento({QStringLiteral("codigo"), QStringLiteral("empresa"), QStringLiteral("unidade"),
                              QStringLiteral("empresabaixa"), QStringLiteral("lote"), QStringLiteral("tipo")})
               : Agrupamento({QStringLiteral("codigo"), QStringLiteral("empresa"), QStringLiteral("unidade"),
                              QStringLiteral("empresabaixa"), QStringLiteral("tipo")})) +
        (producao ? QStringLiteral(",concluido") : QString()) + QStringLiteral(",relacionada,taxado");
    const QString classe = QStringLiteral("if(coalesce(locate(tipo,") + Lista(TiposSemEstoque()) +
                           QStringLiteral("),1)<>0,0,if(") + entrada + u',' + QString::number(Entrada) +
                           QStringLiteral(",0)+if(") + saida + u',' + QString::number(Saida) +
                           QStringLiteral(",0)+if(qtderelacionada>1,") + QString::number(Relacionada) +
                           QStringLiteral(",0)+if(icms>0,") + QString::number(Taxado) + QStringLiteral(",0))");
    k.temporaria(grupo,
                 QStringLiteral("select codigo,empresa,unidade,empresabaixa,") + lote + QStringLiteral("tipo,") +
                     (producao ? QStringLiteral("dataconclusao is not null as concluido,") : QString()) +
                     QStringLiteral("qtderelacionada>1 as relacionada,icms>0 as taxado,") + classe +
                     QStringLiteral(" as classe,0e0 as fator,"
                                    "sum(qtde*if(qtderelacionada is null or qtderelacionada=0,1,qtderelacionada)) as qtde,"
                                    "sum(qtde) as qtdelinha from ") +
                     tabela + QStringLiteral(" d where 1=1") + data + filtro + fiscal + chaves +
                     QStringLiteral(" having classe&") + QString::number(Entrada | Saida) + QStringLiteral("<>0"));
    const bool propriaComoVazia = !producao || paraHistorico;
    return [grupo, lotes, propriaComoVazia](Contador& k) {
        if (lotes)
            k.executa(QStringLiteral("update validade v inner join (select codigo,empresa,lote,sum(case when ") +
                          Bit(Entrada) + QStringLiteral(" then qtde when ") + Bit(Saida) +
                          QStringLiteral(" then -qtde else 0 end) as qtde from ") + grupo +
                          QStringLiteral(" group by codigo,empresa,lote) s on v.codigo=s.codigo and v.empresa=s.empresa "
                                         "and v.lote=s.lote set v.saldo=v.saldo+s.qtde"),
                      true);
        k.executa(QStringLiteral("update ") + grupo + QStringLiteral(" g inner join estoque on g.codigo=estoque.codigo and "
                                                                    "g.empresa=estoque.empresa set g.unidade=estoque.unidade "
                                                                    "where g.") + Bit(Relacionada),
                  true);
        const QString naoBaixada = QStringLiteral("(empresabaixa='' or empresabaixa is null") +
                                   (propriaComoVazia ? QStringLiteral(" or empresabaixa=empresa") : QString()) + u')';
        const QString liquido = QStringLiteral("case when ") + Bit(Entrada) + QStringLiteral(" then qtde when ") +
                                Bit(Saida) + QStringLiteral(" and ") + naoBaixada + QStringLiteral(" then -qtde else 0 end");
        k.aplica(grupo, QStringLiteral("-qtdelinha"),
                 Bit(Saida) + QStringLiteral(" and empresabaixa<>'' and empresabaixa is not null and empresabaixa<>empresa"),
                 QStringLiteral("empresabaixa"));
        k.aplica(grupo, liquido);
        k.converteUnidades(grupo, Bit(Taxado), true);
        k.aplica(grupo, QStringLiteral("(") + liquido + QStringLiteral(")*fator"), QStringLiteral("fator<>0"));
        k.descarta(grupo);
    };
}

// Applies, inside one transaction, what the grouped reads left.  A failed
// statement is counted and the rest still applied, as always; the commit
// failing counts too.
template <typename Antes, typename Depois>
void AplicaEmTransacao(Conexao& c, Contador& k, const std::vector<Aplicacao>& passos, const Antes& antes,
                       const Depois& depois) {
    k.criaSoma();
    Transacao t(c);
    if (!t.iniciada()) k.falhou();
    antes();
    for (const Aplicacao& passo : passos)
        if (passo) passo(k);
    depois();
    if (t.iniciada() && !t.confirma()) {
        k.falhou();
        RegistraLog(QStringLiteral("Contagem Saldo"), QStringLiteral("COMMIT: ") + c.erro().mensagem);
    }
    k.descarta(Contador::Soma);
}

// One snapshot row per stock row, with the same recno, at balance 0.
void PreencheSnapshot(Contador& k) {
    const QString colunas = ColunasTabela(QStringLiteral("saldohst"), QStringLiteral("rede"));
    if (colunas.isEmpty()) return;
    k.executa(QStringLiteral("insert into saldohst(") + colunas + QStringLiteral(") select ") + colunas +
                  QStringLiteral(" from estoque"),
              true);
    k.executa(QStringLiteral("update saldohst set saldo=0"), true);
}

// The count's own connection.  It reads committed rows only: a grouped read
// of a movement table into a work table would otherwise hold a shared lock
// on every line it read, and stop every sale until the count ends.
bool Conecta(Conexao& privada, const QString& operacao) {
    CopiaConexaoRede(privada);
    if (privada.conecta() && privada.executa(QStringLiteral("set session transaction isolation level read committed")))
        return true;
    RegistraLog(operacao, privada.erro().mensagem);
    return false;
}

// The count adds onto `saldotmp` and the batch balances after zeroing them:
// two counts of the same database overlapping would add their sums twice.
// A named lock of the server makes the second wait for the first.  A count
// asked again while this program's own runs (its progress loop lets events
// through) would wait, on the same thread, on a lock its own caller holds:
// it is refused at once.  Another thread's count waits for the lock.
class TravaContagem {
public:
    explicit TravaContagem(Conexao& c) : c_(c) {
        if (emCurso_) {
            RegistraLog(QStringLiteral("Contagem Saldo"), QStringLiteral("outra contagem em andamento neste programa"));
            return;
        }
        obtida_ = ValorSql(QStringLiteral("select get_lock(concat(database(),'.contagemsaldo'),600)"), &c_) ==
                  QLatin1String("1");
        emCurso_ = obtida_;
        if (!obtida_) {
            RegistraLog(QStringLiteral("Contagem Saldo"), QStringLiteral("outra contagem em andamento"));
        }
    }
    ~TravaContagem() {
        if (!obtida_) return;
        ValorSql(QStringLiteral("select release_lock(concat(database(),'.contagemsaldo'))"), &c_);
        emCurso_ = false;
    }
    bool obtida() const { return obtida_; }

private:
    Conexao& c_;
    bool obtida_ = false;
    static inline thread_local bool emCurso_ = false;
};

}  // namespace

int ContagemSaldo(const QString& tabela, const QString& dataFim, const AvisoContagem& aviso, const QString& codigo,
                  const QString& condicao, const QString& tipo) {
    if (!IdentificadorSqlValido(tabela)) return 1;
    Conexao privada(QStringLiteral("ContagemSaldo"));
    if (!Conecta(privada, QStringLiteral("Contagem Saldo"))) return 1;
    const TravaContagem trava(privada);
    if (!trava.obtida()) return 1;
    Contador k(privada, aviso);
    const QString doProduto = codigo.isEmpty() ? QString() : QStringLiteral(" where codigo=") + Aspas(codigo);
    const QString data = QStringLiteral(" and data<=") + Aspas(dataFim);
    QString filtro;
    if (!codigo.isEmpty()) filtro += QStringLiteral(" and Codigo=") + Aspas(codigo);
    if (!condicao.isEmpty()) filtro += QStringLiteral(" and (") + condicao + u')';

    k.avisa(QStringLiteral("Atualizando estoque"));
    std::vector<Aplicacao> passos;
    k.avisa(QStringLiteral("Contando Estoque Matéria prima"));
    passos.push_back(AgrupaMateriaPrima(k, QStringLiteral("matprima"), data + filtro));
    k.avisa(QStringLiteral("Contando Estoque Ordem de Serviço"));
    passos.push_back(AgrupaOrdemServico(k, QStringLiteral("osdet"), data, filtro));
    const bool lotes = k.temLinhas(QStringLiteral("validade"));
    for (const auto& [linhas, cabecalho] : {std::pair{QStringLiteral("vendadet"), QStringLiteral("venda")},
                                            std::pair{QStringLiteral("produtos"), QStringLiteral("producao")}}) {
        k.avisa(QStringLiteral("Contando Estoque [") + linhas + u']');
        // With "FISCAL" only lines of documents with an invoice or a fiscal coupon count.
        const QString fiscal =
            tipo == QLatin1String("FISCAL")
                ? QStringLiteral(" and exists (select 1 from ") + cabecalho +
                      QStringLiteral(" h where h.empresa=d.empresa and h.numero=d.numero and (coalesce(h.nf,'')<>''") +
                      (cabecalho == QLatin1String("venda") ? QStringLiteral(" or coalesce(h.CupomFiscal,'')<>''")
                                                           : QString()) +
                      QStringLiteral("))")
                : QString();
        passos.push_back(AgrupaLinhas(k, linhas, false, data, filtro, lotes, fiscal));
    }
    const bool reservas = k.temLinhas(QStringLiteral("vendadet"));
    const bool historico = TabelaExiste(privada, QStringLiteral("select recno from saldohst limit 0"));
    const bool temTipo = ExisteCampo(privada, tabela, QStringLiteral("tipoproduto"));

    // The balances change together: a reader never sees a half-applied count.
    // The batches in scope start from zero, so that a count run twice leaves
    // the same batch balances.
    const auto zera = [&] {
        if (lotes)
            k.executa(QStringLiteral("update validade v inner join ") + tabela +
                      QStringLiteral(" t on v.codigo=t.codigo and v.empresa=t.empresa set v.saldo=0") +
                      (codigo.isEmpty() ? QString() : QStringLiteral(" where t.codigo=") + Aspas(codigo)));
    };
    // Every row in scope is written once: its live sum, its reservations,
    // its archived balance from the snapshot and the balance they add up to,
    // also for a product created after the last snapshot (it has no snapshot
    // row) and for one without a single line (it ends at its archived
    // balance).  Each part is looked up per row through an index: a single
    // pass over the stock, where joining grouped derived tables sorted them
    // all first.  The balance reads the parts just assigned (a single-table
    // update assigns left to right).  A scratch copy of the stock rows may
    // come without the product type.
    const QString reserva = QStringLiteral("contagem_reserva");
    const auto conclui = [&] {
        k.avisa(QStringLiteral("Contando Reserva"));
        // Without an open order nothing is reserved: the rows take 0 without
        // a lookup each.
        const bool reservado =
            reservas &&
            k.temporaria(reserva,
                         QStringLiteral("(key (codigo,empresa)) select d.codigo as codigo,d.empresa as empresa,"
                                        "sum(d.qtde) as qtde from vendadet d inner join venda h on h.empresa=d.empresa "
                                        "and h.numero=d.numero where d.tipo='H' and h.pedidofim is not null "
                                        "and h.pedidofim>=h.data") +
                             (codigo.isEmpty() ? QString() : QStringLiteral(" and d.codigo=") + Aspas(codigo)) +
                             QStringLiteral(" group by 1,2")) &&
            k.preenchida(reserva);
        const auto porLinha = [](const QString& expressao, const QString& origem, const QString& alemDe = QString()) {
            return QStringLiteral("coalesce((select sum(") + expressao + QStringLiteral(") from ") + origem +
                   QStringLiteral(" x where x.codigo=t.codigo and x.empresa=t.empresa") + alemDe + QStringLiteral("),0)");
        };
        const QString saldo = QStringLiteral("t.saldohistorico+t.saldotmp");
        k.avisa(QStringLiteral("Finalizando contagem"));
        k.executa(QStringLiteral("update ") + tabela + QStringLiteral(" t set t.saldotmp=") +
                      porLinha(QStringLiteral("qtde"), Contador::Soma,
                               QStringLiteral(" and coalesce(x.unidade,'')=coalesce(t.unidade,'')")) +
                      QStringLiteral(",t.saldohistorico=") +
                      (historico ? porLinha(QStringLiteral("saldo"), QStringLiteral("saldohst")) : QStringLiteral("0")) +
                      QStringLiteral(",t.reservadotmp=") +
                      (reservado ? porLinha(QStringLiteral("qtde"), reserva) : QStringLiteral("0")) +
                      QStringLiteral(",t.reservado=t.reservadotmp,t.saldo=") +
                      (temTipo ? QStringLiteral("case when t.tipoproduto=") + Aspas(QStringLiteral("Serviço")) +
                                     QStringLiteral(" then 0 else ") + saldo + QStringLiteral(" end")
                               : saldo) +
                      (codigo.isEmpty() ? QString() : QStringLiteral(" where t.codigo=") + Aspas(codigo)),
                  true);
        if (reservas) k.descarta(reserva);
    };
    AplicaEmTransacao(privada, k, passos, zera, conclui);
    if (!aviso) JanelaProgresso(QStringLiteral("Contagem de Estoque"), QStringLiteral("fechar"), QString(), 0, 0);
    return k.falhas();
}

int ContagemHistorico(const AvisoContagem& aviso) {
    Conexao privada(QStringLiteral("ContagemHistorico"));
    if (!Conecta(privada, QStringLiteral("Contagem Saldo"))) return 1;
    const TravaContagem trava(privada);
    if (!trava.obtida()) return 1;
    Contador k(privada, aviso);
    k.avisa(QStringLiteral("Criando historico"));
    std::vector<Aplicacao> passos;
    for (const QString& tabela : {QStringLiteral("dethst"), QStringLiteral("prodthst")}) {
        k.avisa(QStringLiteral("Contando historico [") + tabela + u']');
        // An archived line drawn on its own company is not drawn at all.
        if (k.temLinhas(tabela))
            k.executa(QStringLiteral("update ") + tabela + QStringLiteral(" set empresabaixa='' where empresabaixa=empresa"),
                      true);
        passos.push_back(AgrupaLinhas(k, tabela, true, QString(), QString(), false, QString()));
    }
    k.avisa(QStringLiteral("Contando historico [matphst]"));
    passos.push_back(AgrupaMateriaPrima(k, QStringLiteral("matphst"), QString()));
    k.avisa(QStringLiteral("Contando histórico Ordem de Serviço"));
    passos.push_back(AgrupaOrdemServico(k, QStringLiteral("osdethst"), QString(), QString()));
    // The snapshot is one database's own truth: nothing is journalled.
    AplicaEmTransacao(
        privada, k, passos,
        [&] {
            k.executa(QStringLiteral("delete from saldohst"), true);
            PreencheSnapshot(k);
            k.executa(QStringLiteral("update estoque set saldohistorico=0,saldo=0,saldotmp=0"), true);
        },
        [&] {
            k.executa(QStringLiteral("update saldohst t inner join ") + Contador::SomasPorEmpresa() +
                          QStringLiteral(" s on t.codigo=s.codigo and t.empresa=s.empresa set t.saldo=t.saldo+s.qtde"),
                      true);
        });
    if (!aviso) JanelaProgresso(QStringLiteral("Contagem de Estoque"), QStringLiteral("fechar"), QString(), 0, 0);
    return k.falhas();
}

ResultadoContagem ContagemCompleta(bool historico, const AvisoContagem& aviso) {
    const QDateTime inicio = QDateTime::currentDateTime();
    ResultadoContagem r;
    {
        Conexao privada(QStringLiteral("ContagemCompleta"));
        if (!Conecta(privada, QStringLiteral("Contagem Saldo"))) {
            r.falhas = 1;
        } else {
            Contador k(privada, aviso);
            const bool semSnapshot =
                ValorSql(QStringLiteral("select 1 from saldohst limit 1"), &privada).isEmpty();
            if (semSnapshot) PreencheSnapshot(k);
            // Empty values would make every sum below null.
            // A line drawn on its own company is not drawn at all.
            for (const char* movimento : {"vendadet", "osdet"})
                if (k.temLinhas(QLatin1String(movimento)))
                    k.executa(QStringLiteral("update ") + QLatin1String(movimento) +
                                  QStringLiteral(" set empresabaixa='' where empresabaixa=empresa"),
                              true);
            for (const char* sql : {"update estoque set saldohistorico=0 where saldohistorico is null",
                                    "update estoque set saldo=0 where saldo is null",
                                    "update estoque set saldotmp=0 where saldotmp is null",
                                    "update estoque set saldo=0,saldotmp=0",
                                    "update unidade set relacao=0 where relacao is null",
                                    "update unidade set unidade='' where unidade is null"})
                k.executa(QString::fromLatin1(sql));
            // The batches are rebuilt from the lines alone.
            if (k.temLinhas(QStringLiteral("validade"))) k.executa(QStringLiteral("update validade set saldo=0"));
            r.falhas += k.falhas();
            r.falhas += AjustarDados(aviso);
            const VerificacaoContagem v = ContagemEstoqueAntiga(aviso);
            r.falhas += v.falhas;
            r.perdidos = v.perdidos;
            if (historico || semSnapshot) r.falhas += ContagemHistorico(aviso);
        }
    }
    r.falhas += ContagemSaldo(QStringLiteral("estoque"), QStringLiteral("9999-12-30"), aviso, QString(), QString(),
                              QString());
    r.falhas += ContagemFuvela(QStringLiteral("estoque"), aviso);
    // Repairs of the ids the counts read: a failed statement is logged and
    // counted with the other failures.
    if (!CorrigeIdDuplicado()) ++r.falhas;
    r.duracao = TempoDecorrido(inicio);
    if (r.perdidos > 0)
        r.texto = UsuarioLogado + QStringLiteral(", foram detectados registros perdidos em seus arquivos, "
                                                 "estes registros foram colocados no arquivo de Log, Qtde=") +
                  QString::number(r.perdidos) + QStringLiteral(" !!! Duração da Contagem = ") + r.duracao;
    else
        r.texto = r.falhas == 0
                      ? UsuarioLogado + QStringLiteral(", contagem concluída com sucesso !!! duração da contagem = ") + r.duracao
                      : UsuarioLogado + QStringLiteral(", contagem concluída com ") + QString::number(r.falhas) +
                            QStringLiteral(" comando(s) com falha, veja o arquivo de Log !!! duração da contagem = ") +
                            r.duracao;
    if (r.perdidos > 0 && r.falhas > 0)
        r.texto += QStringLiteral(" (") + QString::number(r.falhas) + QStringLiteral(" comando(s) com falha, veja o arquivo de Log)");
    RegistraLog(QStringLiteral("Contagem Saldo"), QStringLiteral("Duração da Contagem = ") + r.duracao +
                                                      (r.falhas ? QStringLiteral(" falhas=") + QString::number(r.falhas)
                                                                : QString()));
    return r;
}

int ContagemCurta(bool historico, const AvisoContagem& aviso) {
    int falhas = historico ? ContagemHistorico(aviso) : 0;
    return falhas + ContagemSaldo(QStringLiteral("estoque"), QStringLiteral("9999-12-30"), aviso, QString(), QString(),
                                  QString());
}

int ContarSaldoEstoque(const QString& tabela, const QString& dataFim, const AvisoContagem& aviso, const QString& codigo,
                       const QString& condicao, const QString& tipo) {
    return ContagemSaldo(tabela, dataFim, aviso, codigo, condicao, tipo);
}

void InstalaContagemSaldo() {
    // The timed count tells its steps in the assistant's alert window.
    ContagemSaldoGancho = [](const QString& tabela, const QString& ultimaData) {
        bool primeiro = true;
        const AvisoContagem alerta = [&primeiro](const QString& texto) {
            if (!MostraAlertaOndrelGancho) return;
            MostraAlertaOndrelGancho(QString(), QString(),
                                     primeiro ? QStringLiteral("Contagem de estoque automática") : texto, 0xFFFFFF,
                                     0xFF8000, -1);
            primeiro = false;
        };
        ContagemSaldo(tabela, ultimaData, alerta, QString(), QString(), QString());
        if (FechaAlertaOndrelGancho) FechaAlertaOndrelGancho();
    };
}
