#include "printing/RecibosTermicos.h"

#include "core/Conversoes.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/RotinasBanco.h"
#include "core/RotinasTexto.h"
#include "core/Sql.h"
#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "printing/LinhasRecibo.h"
#include "schema/CarregaConfigLocal.h"

using namespace LinhaRecibo;

namespace {

const QString RodapeCupom = QStringLiteral("       Este Cupom nao tem validade Fiscal       ");

QString Moeda() { return FormProceda ? FormProceda->Moeda : QStringLiteral("R$"); }
int Decimais() {
    bool ok = false;
    const int d = FormProceda ? FormProceda->Decimais.trimmed().toInt(&ok) : 2;
    return ok ? d : 2;
}
QString NomeEmpresa() { return FormProceda ? FormProceda->NomeEmpresa : QString(); }
QString Endereco1() { return FormProceda ? FormProceda->EnderecoEmpresa1 : QString(); }
QString Endereco2() { return FormProceda ? FormProceda->EnderecoEmpresa2 : QString(); }

// A table name handed in by a caller goes into SQL only when it is a plain name.
QString TabelaSegura(const QString& nome) {
    const QString t = nome.trimmed().toLower();
    return IdentificadorSqlValido(t) ? t : QString();
}

// The first row of `tabela` whose keys equal the values, as texts by
// lower-case column name; empty when there is none.
QHash<QString, QString> PrimeiraLinha(Conexao& conexao, const QString& tabela, const QString& colunas,
                                      const QStringList& chaves, const QStringList& valores) {
    QHash<QString, QString> r;
    const QString t = TabelaSegura(tabela);
    if (t.isEmpty() || !FormProceda) return r;
    Consulta q(&conexao);
    if (!AbreTabela(q, conexao, t, colunas, chaves, valores) || q.vazio()) return r;
    q.primeiro();
    for (const QString& c : colunas.split(u',')) r.insert(c.trimmed().toLower(), q.campo(c.trimmed()).comoTexto());
    return r;
}

struct Cabecalho {
    QString cliente, vendedor;
    double descontototal = 0, total = 0;
};

Cabecalho LeCabecalho(const DocumentoCaixa& doc) {
    Cabecalho c;
    if (!FormProceda) return c;
    const auto l = PrimeiraLinha(FormProceda->ZelvarRede, doc.tabelaMovimento, QStringLiteral("cliente,vendedor,descontototal,total"),
                                 {QStringLiteral("empresa"), QStringLiteral("numero")}, {doc.empresa, doc.numero});
    c.cliente = l.value(QStringLiteral("cliente"));
    c.vendedor = l.value(QStringLiteral("vendedor"));
    c.descontototal = TextoParaFloat(l.value(QStringLiteral("descontototal")));
    c.total = TextoParaFloat(l.value(QStringLiteral("total")));
    return c;
}

struct Item {
    double qtde = 0, precovenda = 0, vldesconto = 0, total = 0;
    QString codigo, codigofornecedor, descricao, detalhada, unidade;
};

QVector<Item> LeItens(const DocumentoCaixa& doc, bool comFornecedor, bool comDetalhada) {
    QVector<Item> itens;
    const QString t = TabelaSegura(doc.tabelaItens);
    if (t.isEmpty() || !FormProceda) return itens;
    Conexao& rede = FormProceda->ZelvarRede;
    QString colunas = QStringLiteral("qtde,codigo,");
    if (comFornecedor) colunas += QStringLiteral("codigofornecedor,");
    colunas += QStringLiteral("descricao,");
    if (comDetalhada) colunas += QStringLiteral("detalhada,");
    colunas += QStringLiteral("unidade,vldesconto,precovenda,total,numero");
    Consulta q(&rede);
    if (!AbreTabela(q, rede, t, colunas, QStringList{QStringLiteral("empresa"), QStringLiteral("numero")},
                    QStringList{doc.empresa, doc.numero}, QString(), QStringLiteral("recno")))
        return itens;
    for (q.primeiro(); !q.eof(); q.proximo()) {
        Item i;
        i.qtde = q.campo(u"qtde").comoReal();
        i.codigo = q.campo(u"codigo").comoTexto();
        if (comFornecedor) i.codigofornecedor = q.campo(u"codigofornecedor").comoTexto();
        i.descricao = q.campo(u"descricao").comoTexto();
        if (comDetalhada) i.detalhada = q.campo(u"detalhada").comoTexto();
        i.unidade = q.campo(u"unidade").comoTexto();
        i.vldesconto = q.campo(u"vldesconto").comoReal();
        i.precovenda = q.campo(u"precovenda").comoReal();
        i.total = q.campo(u"total").comoReal();
        itens << i;
    }
    return itens;
}

struct Financeiro {
    QString recno, forma, vencimento;
    double valorreal = 0, valorprevisto = 0;
};

// The document's finance rows.  The reference receipt leaves the rows a
// distribution created out; the others read them all.
QVector<Financeiro> LeFinanceiro(const QString& tabela0, const QString& numero, const QString& cliente, bool comRecno,
                                 QString* sqlUsado = nullptr) {
    QVector<Financeiro> rows;
    const QString tabela = TabelaSegura(tabela0.isEmpty() ? QStringLiteral("recpag") : tabela0);
    if (tabela.isEmpty() || !FormProceda) return rows;
    Conexao& rede = FormProceda->ZelvarRede;
    QString sql = QStringLiteral("select ") + (comRecno ? QStringLiteral("recno,") : QString()) +
                  QStringLiteral("Valorreal,FormaPagamento,valorprevisto,datavencimento from ") + tabela +
                  QStringLiteral(" where documento like ") + Aspas(numero + u'%') + QStringLiteral(" and cliente=") +
                  Aspas(cliente);
    // A row without a kind of entry is no distribution's row: it is listed
    // (a bare "<>" left it out, so such a payment vanished from the receipt).
    if (comRecno) sql += QStringLiteral(" and ifnull(tipolancamento,'')<>") + Aspas(QStringLiteral("DISTRIBUIDO"));
    if (sqlUsado) *sqlUsado = sql;
    Consulta q(&rede);
    if (!AbreSql(q, rede, sql) || !q.ativo()) return rows;
    for (q.primeiro(); !q.eof(); q.proximo()) {
        Financeiro f;
        if (comRecno) f.recno = q.campo(u"recno").comoTexto();
        f.valorreal = q.campo(u"Valorreal").comoReal();
        f.forma = q.campo(u"FormaPagamento").comoTexto();
        f.valorprevisto = q.campo(u"valorprevisto").comoReal();
        f.vencimento = q.campo(u"datavencimento").comoTexto();
        rows << f;
    }
    return rows;
}

struct Registro {
    bool existe = false;
    QString codigo, endereco, numero, bairro, cidade, fonecomercial, foneresidencial;
};

// The customer register row of that exact name.
Registro LeCliente(const QString& fantasia) {
    Registro r;
    if (!FormProceda) return r;
    const auto l = PrimeiraLinha(FormProceda->ZelvarRede, QStringLiteral("cliente"),
                                 QStringLiteral("codigo,Endereco,numero,bairro,cidade,fonecomercial,foneresidencial"),
                                 {QStringLiteral("fantasia")}, {fantasia});
    if (l.isEmpty()) return r;
    r.existe = true;
    r.codigo = l.value(QStringLiteral("codigo"));
    r.endereco = l.value(QStringLiteral("endereco"));
    r.numero = l.value(QStringLiteral("numero"));
    r.bairro = l.value(QStringLiteral("bairro"));
    r.cidade = l.value(QStringLiteral("cidade"));
    r.fonecomercial = l.value(QStringLiteral("fonecomercial"));
    r.foneresidencial = l.value(QStringLiteral("foneresidencial"));
    return r;
}

QString Rotulo(const QString& forma) { return PrimeiraMaiuscula(RemoveAcentos(forma)); }

}  // namespace

ConsumidorBalcao LeConsumidorBalcao() {
    ConsumidorBalcao c;
    if (!FormProceda) return c;
    const auto l = PrimeiraLinha(FormProceda->ZelvarLocal, TabelaCfBalcao,
                                 QStringLiteral("cpf,cliente,endereco,Pagamento1,Pagamento2,Pagamento3,Pagamento4,"
                                                "forma2,forma3,forma4"),
                                 {}, {});
    c.cpf = l.value(QStringLiteral("cpf")).trimmed();
    c.cliente = l.value(QStringLiteral("cliente"));
    c.endereco = l.value(QStringLiteral("endereco"));
    for (int i = 0; i < 4; ++i) c.pagamento[i] = TextoParaFloat(l.value(QStringLiteral("pagamento%1").arg(i + 1)));
    for (int i = 1; i < 4; ++i) c.forma[i] = l.value(QStringLiteral("forma%1").arg(i + 1));
    return c;
}

bool FormaPedeTermo(const QString& formaPagamento, const QString& lista) {
    const QString forma = Maiusculo(formaPagamento);
    return !forma.isEmpty() && lista.contains(forma);
}

QString TituloRecibo(const QString& seletor) {
    const QString s = seletor.toLower();
    if (s != u"caixa" && s != u"balcao") return seletor;
    if (!FormProceda) return QString();
    const auto l = PrimeiraLinha(FormProceda->ZelvarLocal, TabelaConfigGrl, QStringLiteral("TituloCaixa,TituloBalcao"), {}, {});
    return s == u"caixa" ? l.value(QStringLiteral("titulocaixa")) : l.value(QStringLiteral("titulobalcao"));
}

ReciboTexto MontaTermica46(const QString& titulo0, const DocumentoCaixa& doc, const QString& modoFinanceiro,
                           double valorTroco, bool descricaoPropria) {
    constexpr int W = 46;
    ReciboTexto r;
    QStringList& L = r.linhas;
    const Cabecalho cab = LeCabecalho(doc);
    r.cliente = cab.cliente;
    const QString titulo = TituloRecibo(titulo0);
    const QString moeda = Moeda();

    L << QString() << QString() << QString() << Traco(W) << CentroSemAcento(NomeEmpresa(), W)
      << CentroSemAcento(Endereco1(), W) << CentroSemAcento(Endereco2(), W) << QString() << CentroSemAcento(titulo, W)
      << QString() << Traco(W);
    L << QStringLiteral("Data   : ") + DataAtual + QStringLiteral("  Hora : ") + HoraAtual;
    L << QStringLiteral("Numero :") + doc.numero;
    L << QStringLiteral("Vendedor:") + RemoveAcentos(cab.vendedor);

    const ConsumidorBalcao balcao = LeConsumidorBalcao();
    if (!balcao.cpf.isEmpty()) {
        L << QStringLiteral("Nome :") + Corta(balcao.cliente, 40);
        L << QStringLiteral("Cpf / Cnpj :") + balcao.cpf;
        L << QStringLiteral("Ed:") + Fatia(balcao.endereco, 1, 38);
        L << QStringLiteral("   ") + Fatia(balcao.endereco, 39, 38);
        L << QStringLiteral("   ") + Fatia(balcao.endereco, 77, 38);
    } else {
        const Registro reg = LeCliente(cab.cliente);
        L << QStringLiteral("Cliente:") + RemoveAcentos(Corta(cab.cliente, 40)).trimmed();
        if (!reg.endereco.trimmed().isEmpty()) {
            L << QStringLiteral("End:") + Corta(reg.endereco, 42);
            L << QStringLiteral("Bairro:") + reg.bairro + u' ' +
                     (reg.numero.isEmpty() ? QString() : QStringLiteral("N.") + reg.numero);
            if (!reg.cidade.isEmpty()) L << reg.cidade;
            QString fone;
            if (!reg.foneresidencial.isEmpty()) fone += QStringLiteral("Fone res:") + reg.foneresidencial + u' ';
            if (!reg.fonecomercial.isEmpty()) fone += QStringLiteral("Fone com:") + reg.fonecomercial;
            if (!fone.isEmpty()) L << fone;
        }
    }

    L << Traco(W);
    L << (descricaoPropria ? QStringLiteral("Qtde|Codigo |  Cod Fabrica   |Uni ") + moeda + QStringLiteral(" |Valor ") + moeda
                           : QStringLiteral(" Qt| Cod | Descricao         |Uni ") + moeda + QStringLiteral(" |Valor ") + moeda);
    L << Traco(W);
    const bool semTroca = ConfigLocal.vendanotasimplesnaoimprimetroca;
    for (const Item& i : LeItens(doc, descricaoPropria, true)) {
        const bool troca = i.detalhada.contains(QStringLiteral("[Troca]"));
        if (troca && semTroca) continue;
        const QString unitario = NumeroColuna(i.precovenda - i.vldesconto, 7);
        const QString total = NumeroColuna(i.total, 8);
        if (descricaoPropria) {
            L << Texto(Quantidade(i.qtde), 4) + u'|' + Texto(i.codigo, 7) + u'|' + Texto(i.codigofornecedor, 16) + u'|' +
                     unitario + u'|' + total;
            const QString descricao = (troca ? QStringLiteral("[TROCA] ") : QString()) + i.descricao;
            if (descricao.size() <= W) {
                L << descricao;
            } else {
                L << Fatia(descricao, 1, W) << Fatia(descricao, W + 1, W);
            }
        } else {
            const QString descricao =
                troca ? QStringLiteral("[TROCA] ") + Texto(i.descricao, 12) : Texto(i.descricao, 19);
            L << Texto(Quantidade(i.qtde), 3) + u'|' + Texto(i.codigo, 5) + u'|' + descricao + u'|' + unitario + u'|' +
                     total;
        }
    }

    L << Traco(W);
    if (cab.descontototal > 0)
        L << Direita(QStringLiteral("Desconto: ") + Numero(cab.descontototal) + QStringLiteral("   Total : ") +
                         Numero(cab.total),
                     W);
    else
        L << Direita(QStringLiteral("Total : ") + NumeroColuna(cab.total, 10), W);

    const QString lista = ConfigLocal.FormaPagamentoComprovante;
    QString sqlParcelas;
    const QVector<Financeiro> financeiro =
        LeFinanceiro(QStringLiteral("recpag"), doc.numero, cab.cliente, true, &sqlParcelas);
    if (financeiro.isEmpty() && modoFinanceiro != u"recpag") {
        const double dinheiro = balcao.pagamento[0] + valorTroco;
        if (ValorImprime(dinheiro))
            L << QStringLiteral("   Em Dinheiro  ") + moeda + u':' + Numero(dinheiro);
        for (int k = 1; k < 4; ++k) {
            if (!ValorImprime(balcao.pagamento[k])) continue;
            L << QStringLiteral("   Em ") + RemoveAcentos(balcao.forma[k]) + u' ' + moeda + QStringLiteral(": ") +
                     Numero(balcao.pagamento[k]);
            r.termo = r.termo || FormaPedeTermo(balcao.forma[k], lista);
        }
    } else if (financeiro.isEmpty()) {
        L << QStringLiteral("   Sem fiananceiro associado");
    } else {
        for (const Financeiro& f : financeiro) {
            const double valor =
                ValorComTaxaAdministracao(f.forma, QString(), f.recno, sqlParcelas, f.valorprevisto);
            if (f.valorreal > 0) {
                if (Maiusculo(f.forma) == u"DINHEIRO") {
                    L << QStringLiteral("   Em ") + RemoveAcentos(f.forma) + u' ' + moeda + u':' +
                             Numero(f.valorprevisto + valorTroco);
                } else {
                    L << QStringLiteral("   Em ") + RemoveAcentos(f.forma) + u' ' + moeda + u':' + Numero(valor);
                    r.termo = r.termo || FormaPedeTermo(f.forma, lista);
                }
            } else {
                L << QStringLiteral(" Venc:") + f.vencimento + QStringLiteral("  Em ") + f.forma + u' ' + moeda + u':' +
                         Numero(valor);
                r.termo = r.termo || FormaPedeTermo(f.forma, lista);
            }
        }
    }
    if (valorTroco > 0) L << QStringLiteral("   Troco: ") + Numero(valorTroco);

    L << QString() << QString() << RodapeCupom << QString() << Traco(W);
    for (int k = 0; k < 7; ++k) L << QString();
    return r;
}

namespace {

// What the two 48-column members share: header, consumer block, items,
// totals and payments; they differ in the prefixes and the details below.
struct Variante48 {
    bool bobina7cm = false;
};

ReciboTexto Monta48(const QString& titulo, const DocumentoCaixa& doc, const QString& tabelaFinanceiro,
                    double valorTroco, const Variante48& v) {
    constexpr int W = 48;
    ReciboTexto r;
    QStringList& L = r.linhas;
    const Cabecalho cab = LeCabecalho(doc);
    r.cliente = cab.cliente;
    const QString moeda = Moeda();
    const QString branco = QStringLiteral(" ");

    L << branco << branco << branco;
    L << (v.bobina7cm ? QString(QChar(DC2)) : QString()) + CentroSemAcento(NomeEmpresa(), W);
    L << CentroSemAcento(Endereco1(), W) << CentroSemAcento(Endereco2(), W);
    L << branco << CentroSemAcento(titulo, W) << branco << Traco(W);
    L << QStringLiteral("Data   : ") + DataAtual + QStringLiteral("  Hora : ") + HoraAtual;
    L << QStringLiteral("Numero :") + doc.numero + QStringLiteral(" Vendedor:") + RemoveAcentos(cab.vendedor);

    const ConsumidorBalcao balcao = LeConsumidorBalcao();
    if (!balcao.cpf.isEmpty()) {
        L << Traco(W);
        L << QStringLiteral("Nome:") + Corta(balcao.cliente, 43);
        if (v.bobina7cm) {
            const Registro reg = LeCliente(balcao.cliente);
            if (reg.existe && !reg.codigo.isEmpty()) L << QStringLiteral("Cod :") + reg.codigo;
        }
        L << QStringLiteral("CPF / CNPJ:") + balcao.cpf;
        L << QStringLiteral("End:") + Fatia(balcao.endereco, 1, 43);
        L << QStringLiteral("    ") + Fatia(balcao.endereco, 44, 43);
        L << QStringLiteral("    ") + Fatia(balcao.endereco, 87, 43);
    } else {
        L << QStringLiteral("Cliente:") + RemoveAcentos(cab.cliente).trimmed();
        if (v.bobina7cm) {
            const Registro reg = LeCliente(balcao.cliente);
            if (reg.existe && !reg.codigo.isEmpty()) L << QStringLiteral("Codigo :") + reg.codigo;
        }
    }

    L << Traco(W);
    L << (v.bobina7cm ? QStringLiteral("Qtde| Cod |     Descricao      |Uni ") + moeda + QStringLiteral(" |Valor ") + moeda
                      : QStringLiteral("Qtde|   Codigo  |und| Valor uni ") + moeda + QStringLiteral(" |Total ") + moeda);
    L << Traco(W);
    for (const Item& i : LeItens(doc, false, false)) {
        if (v.bobina7cm) {
            L << Texto(Quantidade(i.qtde), 4) + u'|' + Texto(i.codigo, 5) + u'|' + Texto(i.descricao, 20) + u'|' +
                     NumeroColuna(i.precovenda - i.vldesconto, 7) + u'|' + NumeroColuna(i.total, 8);
        } else {
            L << Texto(Quantidade(i.qtde), 4) + u'|' + Texto(i.codigo, 11) + u'|' + Texto(i.unidade, 3) + u'|' +
                     NumeroColuna(i.precovenda - i.vldesconto, 14) + u'|' + NumeroColuna(i.total, 8);
            L << Texto(i.descricao, W) << Traco(W);
        }
    }

    L << Traco(W);
    const int casas = Decimais();
    const QString totais = cab.descontototal > 0
                               ? QStringLiteral("Desconto: ") + Numero(cab.descontototal) + QStringLiteral("  Total: ") +
                                     Numero(cab.total, casas)
                               : (v.bobina7cm ? QStringLiteral("             Total: ") : QStringLiteral("Total: ")) +
                                     Numero(cab.total, casas);
    L << (v.bobina7cm ? totais : Direita(totais, W));

    const QString recuo = v.bobina7cm ? QString(13, u' ') : QString(8, u' ');
    const QString lista = ConfigLocal.FormaPagamentoComprovante;
    const QVector<Financeiro> financeiro = LeFinanceiro(tabelaFinanceiro, doc.numero, cab.cliente, false);
    if (financeiro.isEmpty() && !v.bobina7cm) {
        L << QStringLiteral("    ") << QStringLiteral("    Pagamento não lançado ");
    } else if (financeiro.isEmpty()) {
        const double dinheiro = balcao.pagamento[0] + valorTroco;
        if (ValorImprime(dinheiro)) L << recuo + QStringLiteral("Em Dinheiro  ") + moeda + u':' + Numero(dinheiro);
        for (int k = 1; k < 4; ++k)
            if (ValorImprime(balcao.pagamento[k]))
                L << recuo + QStringLiteral("Em ") + Rotulo(balcao.forma[k]) + u' ' + moeda + QStringLiteral(": ") +
                         Numero(balcao.pagamento[k]);
    } else {
        for (const Financeiro& f : financeiro) {
            if (f.valorreal > 0) {
                if (Maiusculo(f.forma) == u"DINHEIRO")
                    L << recuo + QStringLiteral("Em Dinheiro  ") + moeda + u':' + Numero(f.valorprevisto + valorTroco);
                else
                    L << recuo + QStringLiteral("Em ") + Rotulo(f.forma) + u' ' + moeda + u':' + Numero(f.valorprevisto);
            } else {
                L << QStringLiteral(" Venc:") + f.vencimento + QStringLiteral("  Em ") + Rotulo(f.forma) + u' ' + moeda +
                         u':' + Numero(f.valorprevisto);
                if (!v.bobina7cm) r.termo = r.termo || FormaPedeTermo(f.forma, lista);
            }
        }
    }
    if (valorTroco > 0) L << recuo + QStringLiteral("Troco: ") + Numero(valorTroco);

    L << QString() << QString() << RodapeCupom << QString() << Traco(W, u'*');
    for (int k = 0; k < (v.bobina7cm ? 1 : 7); ++k) L << QString();
    return r;
}

}  // namespace

ReciboTexto MontaTermica48Desc2Linhas(const QString& titulo, const DocumentoCaixa& doc, const QString& tabelaFinanceiro,
                                      double valorTroco) {
    return Monta48(titulo.isEmpty() ? TituloRecibo(QStringLiteral("caixa")) : titulo, doc, tabelaFinanceiro, valorTroco,
                   Variante48{false});
}

QStringList MontaBobina7cm(const DocumentoCaixa& doc, double valorTroco) {
    // The raw job opens with a line feed of its own.
    QStringList linhas{QString()};
    linhas << Monta48(TituloRecibo(QStringLiteral("caixa")), doc, QStringLiteral("recpag"), valorTroco, Variante48{true})
                  .linhas;
    return linhas;
}

QStringList TermoReconhecimentoDivida(const QString& numero, const QString& cliente) {
    Registro reg;
    QString atividade;
    if (FormProceda) {
        const auto l = PrimeiraLinha(FormProceda->ZelvarRede, QStringLiteral("cliente"), QStringLiteral("recno,codigo,atividade"),
                                     {QStringLiteral("fantasia")}, {cliente});
        reg.codigo = l.value(QStringLiteral("codigo"));
        atividade = l.value(QStringLiteral("atividade"));
    }
    QStringList L;
    L << QString() << QStringLiteral("------- Termo de reconhecimento de dívida ------") << QString()
      << QStringLiteral("  Declaro reconhecer o débito deste cupom anexo ")
      << QStringLiteral("Número: ") + numero + QStringLiteral(" como líquido e certo ")
      << QStringLiteral("referente a aquisição de mercadorias e/ou servi-") << QStringLiteral("ços recebidos. ")
      << QString() << QString() << QStringLiteral("Ass:--------------------------------------------")
      << QStringLiteral("    ") + Corta(cliente, 45);
    if (!reg.codigo.isEmpty()) L << QStringLiteral("cód:") + reg.codigo;
    if (!atividade.isEmpty()) L << QStringLiteral("Atv:") + atividade;
    L << QString() << QStringLiteral("Data   : ") + DataAtual + QStringLiteral("  Hora : ") + HoraAtual;
    for (int k = 0; k < 6; ++k) L << QString();
    return L;
}
