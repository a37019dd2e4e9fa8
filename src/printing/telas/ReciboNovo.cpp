#include "printing/telas/ReciboNovo.h"

#include "common/telas/ImpressaoRelatorio.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Dinheiro.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Numeros.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "movement/FinanceiroMovimento.h"
#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "platform/report/Relatorio.h"

namespace {

struct Parceiro {
    QString nome, documento, endereco;
};

// The partner's name, CPF (else CNPJ) and address from the first register
// that has it; nullopt when none does.
std::optional<Parceiro> BuscaParceiro(const QString& fantasia, bool fornecedor) {
    Conexao& rede = FormProceda->ZelvarRede;
    const QStringList tabelas = fornecedor ? QStringList{QStringLiteral("fornec")}
                                           : QStringList{QStringLiteral("cliente"), QStringLiteral("vendedor")};
    for (const QString& tabela : tabelas) {
        Consulta q(&rede);
        const QString chave = tabela == QLatin1String("vendedor") ? QStringLiteral("apelido") : QStringLiteral("fantasia");
        const QString colunas = tabela == QLatin1String("vendedor")
                                    ? QStringLiteral("nome,cpf,'' as cgc,endereco,bairro,cidade,'' as uf")
                                    : QStringLiteral("nome,cpf,cgc,endereco,bairro,cidade,") +
                                          (tabela == QLatin1String("cliente") ? QStringLiteral("uf") : QStringLiteral("estado"));
        if (!AbreConsulta(q, rede, QStringLiteral("select ") + colunas + QStringLiteral(" from ") + tabela +
                                       QStringLiteral(" where ") + chave + u'=' + Aspas(fantasia), false) ||
            q.vazio())
            continue;
        Parceiro p;
        p.nome = ValorPadrao(q.campo(0).comoTexto(), fantasia);
        p.documento = ValorPadrao(q.campo(1).comoTexto(), q.campo(2).comoTexto());
        QStringList partes;
        for (int i = 3; i < 7; ++i)
            if (!q.campo(i).comoTexto().trimmed().isEmpty()) partes << q.campo(i).comoTexto().trimmed();
        p.endereco = partes.join(QStringLiteral(" - "));
        return p;
    }
    return std::nullopt;
}

QString Moeda(double v) { return QStringLiteral("R$ ") + Dinheiro::deDouble(v).texto(2); }

}  // namespace

bool TReciboNovo::PreparaRecibo(Relatorio& r, const QString& parceiro, const QString& tipo) {
    const bool pagamento = tipo == QLatin1String("1") || tipo == QLatin1String("3");
    const auto dados = BuscaParceiro(parceiro, pagamento);
    if (!dados) {
        Mensagem(UsuarioLogado + QStringLiteral(", ") + (pagamento ? QStringLiteral("o Fornecedor [") : QStringLiteral("o Cliente [")) +
                     parceiro + QStringLiteral("] não está cadastrado, não é possível emitir o recibo !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, 255);
        return false;
    }
    Conexao& rede = FormProceda->ZelvarRede;
    const QStringList marcas = [] {
        Consulta m(&FormProceda->Tmp);
        QStringList r;
        if (AbreConsulta(m, FormProceda->Tmp, QStringLiteral("select marca from ") + TabelaMarca, false))
            for (m.primeiro(); !m.eof(); m.proximo()) r << Aspas(m.campo(0).comoTexto());
        return r;
    }();
    Consulta q(&rede);
    if (marcas.isEmpty() ||
        !AbreConsulta(q, rede, QStringLiteral("select Documento,DataVencimento,DataPagamento,ValorPrevisto,ValorReal,"
                                              "FormaPagamento,Historico from recpag where recno in (") +
                                   marcas.join(u',') + QStringLiteral(") order by DataVencimento,Documento"),
                      true) ||
        q.vazio()) {
        Mensagem(UsuarioLogado + QStringLiteral(", você tem que dar duplo click sobre o Recebimento que quer emitir Recibo !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, 255);
        return false;
    }
    double total = 0;
    QVector<QStringList> linhas;
    for (q.primeiro(); !q.eof(); q.proximo()) {
        const double valor = q.campo(u"ValorReal").comoReal() > 0 ? q.campo(u"ValorReal").comoReal()
                                                                 : q.campo(u"ValorPrevisto").comoReal();
        total += valor;
        linhas << QStringList{q.campo(u"Documento").comoTexto(), q.campo(u"DataVencimento").comoTexto(),
                              q.campo(u"DataPagamento").comoTexto(), q.campo(u"FormaPagamento").comoTexto(), Moeda(valor)};
    }
    r.setTitulo(QStringLiteral("Recibo"));
    r.adicionaTitulo(FormProceda->NomeEmpresa, 12);
    if (!FormProceda->CnpjEmpresa.isEmpty()) r.adicionaLinha(QStringLiteral("CNPJ: ") + FormProceda->CnpjEmpresa);
    r.adicionaEspaco(6);
    r.adicionaTitulo(QStringLiteral("RECIBO  ") + Moeda(total), 16);
    r.adicionaEspaco(4);
    const QString extenso = ValorPorExtenso(total);
    r.adicionaLinha(pagamento ? QStringLiteral("Pagamos a ") + dados->nome +
                                    (dados->documento.isEmpty() ? QString() : QStringLiteral(", CPF/CNPJ ") + dados->documento) +
                                    QStringLiteral(", a importância de ") + Moeda(total) + QStringLiteral(" (") + extenso +
                                    QStringLiteral("), referente aos pagamentos abaixo.")
                              : QStringLiteral("Recebemos de ") + dados->nome +
                                    (dados->documento.isEmpty() ? QString() : QStringLiteral(", CPF/CNPJ ") + dados->documento) +
                                    QStringLiteral(", a importância de ") + Moeda(total) + QStringLiteral(" (") + extenso +
                                    QStringLiteral("), referente aos pagamentos abaixo."),
                    Relatorio::Alinhamento::Esquerda, false, 11);
    if (!dados->endereco.isEmpty()) r.adicionaLinha(QStringLiteral("Endereço: ") + dados->endereco);
    r.adicionaEspaco(4);
    r.adicionaTabela({{QStringLiteral("Documento"), 50},
                      {QStringLiteral("Vencimento"), 25},
                      {QStringLiteral("Pagamento"), 25},
                      {QStringLiteral("Forma"), 35},
                      {QStringLiteral("Valor"), 30, Relatorio::Alinhamento::Direita}},
                     linhas);
    r.adicionaEspaco(12);
    r.adicionaLinha(DataExtenso(DataHoje.isValid() ? DataHoje : QDate::currentDate()), Relatorio::Alinhamento::Direita);
    r.adicionaEspaco(14);
    r.adicionaLinha(QStringLiteral("________________________________________"), Relatorio::Alinhamento::Centro);
    r.adicionaLinha(pagamento ? dados->nome : FormProceda->NomeEmpresa, Relatorio::Alinhamento::Centro);
    return true;
}

bool TReciboNovo::MontaRecibo(const QString& parceiro, const QString& tipo) {
    Relatorio r;
    if (!PreparaRecibo(r, parceiro, tipo)) return false;
    return ImprimirQuickReport(nullptr, r, QStringLiteral("V"));
}

std::vector<NotaPromissoria> TRelNotaPromissoria::MontaNotaPromissoria(const QString& empresa, const QString& numero) {
    std::vector<NotaPromissoria> notas;
    Conexao& rede = FormProceda->ZelvarRede;
    // The payee: the document's company, or the configuration's company
    // when the document names none.
    QString payee, payeeDoc, payeeEnd;
    {
        Consulta e(&rede);
        const bool comEmpresa = !empresa.trimmed().isEmpty();
        const QString sql = comEmpresa ? QStringLiteral("select razaosocial,cnpj,endereco from empresa where descricao=") + Aspas(empresa)
                                       : QStringLiteral("select razaosocial,cnpjempresa,endereco from configgeral limit 0,1");
        if (AbreConsulta(e, rede, sql, false) && !e.vazio()) {
            payee = e.campo(0).comoTexto();
            payeeDoc = e.campo(1).comoTexto();
            payeeEnd = e.campo(2).comoTexto();
        } else if (comEmpresa) {
            payee = FormProceda->NomeEmpresa;
        }
    }
    // The document itself or its instalments ("numero-F01"), never a longer
    // number that merely begins the same way.
    QString sql = QStringLiteral("select Documento,Cliente,DataVencimento,DataDocumento,ValorPrevisto from recpag where (Documento=") +
                  Aspas(numero) + QStringLiteral(" or Documento like ") + LikePrefixo(numero + u'-') +
                  QStringLiteral(") and (Tipo='2' or Tipo='4')");
    if (!empresa.trimmed().isEmpty()) sql += QStringLiteral(" and Empresa=") + Aspas(empresa);
    sql += QStringLiteral(" order by DataVencimento,Documento");
    Consulta q(&rede);
    if (!AbreConsulta(q, rede, sql, true)) return notas;
    for (q.primeiro(); !q.eof(); q.proximo()) {
        NotaPromissoria n;
        n.numero = q.campo(u"Documento").comoTexto();
        n.emitente = q.campo(u"Cliente").comoTexto();
        Consulta c(&rede);
        if (AbreConsulta(c, rede, QStringLiteral("select nome,cgc,cpf,endereco from cliente where fantasia=") + Aspas(n.emitente), false) &&
            !c.vazio()) {
            n.emitente = ValorPadrao(c.campo(0).comoTexto(), n.emitente);
            // A company's CNPJ before a person's CPF.
            const QString cgc = c.campo(1).comoTexto().trimmed();
            n.documentoEmitente = cgc.isEmpty() ? c.campo(2).comoTexto().trimmed() : cgc;
            n.enderecoEmitente = c.campo(3).comoTexto().trimmed();
        }
        n.empresa = payee;
        n.documentoEmpresa = payeeDoc;
        n.enderecoEmpresa = payeeEnd;
        n.vencimento = q.campo(u"DataVencimento").comoData();
        n.dataDocumento = q.campo(u"DataDocumento").comoData();
        n.dia = DiaDoisDigitos(n.vencimento);
        n.mes = MesExtenso(n.vencimento);
        n.ano = AnoQuatroDigitos(n.vencimento);
        n.valor = q.campo(u"ValorPrevisto").comoReal();
        n.extenso = ValorPorExtenso(n.valor);
        notas.push_back(n);
    }
    return notas;
}

void TRelNotaPromissoria::PreparaNotas(Relatorio& r, const std::vector<NotaPromissoria>& notas) {
    r.setTitulo(QStringLiteral("Nota Promissória"));
    for (size_t i = 0; i < notas.size(); ++i) {
        const NotaPromissoria& n = notas[i];
        if (i > 0 && i % 2 == 0) r.quebraPagina();
        r.adicionaTitulo(QStringLiteral("NOTA PROMISSÓRIA Nº ") + n.numero + QStringLiteral("      Vencimento: ") +
                             DataParaTexto(n.vencimento) + QStringLiteral("      ") + Moeda(n.valor),
                         12);
        r.adicionaEspaco(3);
        r.adicionaLinha(QStringLiteral("Ao(s) ") + n.dia + QStringLiteral(" dia(s) do mês de ") +
                            n.mes + QStringLiteral(" de ") + n.ano +
                            QStringLiteral(" pagarei por esta única via de NOTA PROMISSÓRIA a ") + n.empresa +
                            (n.documentoEmpresa.trimmed().isEmpty() ? QString() : QStringLiteral(", CPF/CNPJ ") + n.documentoEmpresa) +
                            QStringLiteral(" ou à sua ordem a quantia de ") + Moeda(n.valor) + QStringLiteral(" (") +
                            n.extenso + QStringLiteral(") em moeda corrente deste país."),
                        Relatorio::Alinhamento::Esquerda, false, 11);
        r.adicionaEspaco(3);
        r.adicionaLinha(QStringLiteral("Emitente: ") + n.emitente +
                        (n.documentoEmitente.isEmpty() ? QString() : QStringLiteral("   CPF/CNPJ: ") + n.documentoEmitente));
        if (!n.enderecoEmitente.isEmpty()) r.adicionaLinha(QStringLiteral("Endereço: ") + n.enderecoEmitente);
        r.adicionaEspaco(10);
        r.adicionaLinha(QStringLiteral("Assinatura do emitente: ________________________________________"));
        r.adicionaEspaco(18);
    }
}

bool TRelNotaPromissoria::ImprimeNotaPromissoria(const std::vector<NotaPromissoria>& notas, const QString& modo) {
    if (notas.empty()) return false;
    Relatorio r;
    PreparaNotas(r, notas);
    return ImprimirQuickReport(nullptr, r, modo);
}

void RegistraTelasRecibos() {
    MontaReciboGancho = [](const QString& parceiro, const QString& tipo) {
        return TReciboNovo::MontaRecibo(parceiro, tipo);
    };
    NotaPromissoriaGancho = [](const QString& empresa, const QString& numero) {
        return TRelNotaPromissoria::ImprimeNotaPromissoria(TRelNotaPromissoria::MontaNotaPromissoria(empresa, numero));
    };
}
