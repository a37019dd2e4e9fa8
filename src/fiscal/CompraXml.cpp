/*
 * Turns the XML of a supplier's invoice into a stock purchase: a header, item rows, updated
 * product data, a new supplier where needed and, if the user agrees, the bills to pay.
 * CapturarXmlCompra leads in a fixed order: it reads the note, settles supplier and products, asks
 * its questions, takes a lock on the access key, then a movement number, and writes within one
 * transaction. Refusals come back as a result naming the control to focus. The smaller functions
 * format documents and file names, work out discounts and read single rows for it.
 */
#include "fiscal/CompraXml.h"

#include "common/Contadores.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Progresso.h"
#include "core/RegistroLog.h"
#include "core/Sql.h"
#include "formularios/RegistroFormularios.h"
#include "movement/CustoMedio.h"
#include "movement/InclusaoItens.h"
#include "platform/db/BloqueioNomeado.h"
#include "platform/db/Consulta.h"
#include "platform/db/Conexao.h"
#include "platform/db/Transacao.h"
#include "platform/fiscaldoc/NotaCompraXml.h"
#include "platform/sys/Caminhos.h"
#include "platform/sys/CoresPadrao.h"
#include "products/AssociaCodigos.h"
#include "schema/CarregaConfiguracao.h"

#include <QVariant>

namespace fiscal {

// ---- rules --------------------------------------------------------------------------------------

QString MascaraDigitos(const QString& texto, const QString& mascara) {
    // Each '0' of the mask takes the next digit and other mask characters are copied as they are.
    // The text ends at the first '0' left without a digit, so literals before it stay: "12345"
    // under "00000-000" gives "12345-". Digits beyond the mask are dropped, and a text without
    // digits gives an empty result for the masks used here.
    const QString d = SoNumeros(texto).trimmed();
    QString r;
    int i = 0;
    for (QChar c : mascara) {
        if (c == u'0') {
            if (i >= d.size()) break;
            r += d[i++];
        } else {
            r += c;
        }
    }
    return r;
}

QString CpfFornecedor(const QString& texto) { return MascaraDigitos(texto, QStringLiteral("000.000.000-00")); }

namespace {

// a / b rounded half away from zero, both non-negative.
qint64 DivideArredonda(__int128 a, __int128 b) {
    // A zero divisor gives 0. The sign is set aside so that the half is added to magnitudes: 5 / 2
    // becomes (10 + 2) / 4 = 3, and -5 / 2 becomes -3.
    if (b == 0) return 0;
    const bool negativo = (a < 0) != (b < 0);
    if (a < 0) a = -a;
    if (b < 0) b = -b;
    const __int128 q = (a * 2 + b) / (b * 2);
    return qint64(negativo ? -q : q);
}

}  // namespace

// Splits the line's total discount into an amount per unit and a percentage of the unit price. For
// a discount of 10.00 on 4 units at 50.00: 100000 · 10^8 / (4 · 10^10) = 250 cents, so `unitario`
// is 2.50; then 250 · 10^14 / (5 · 10^11) = 50000, so `percentual` is 5.0000. The percentage
// starts from the rounded cents, so both values agree with each other.
DescontoLinhaXml DescontoItemXml(Dinheiro vDesc, Decimal10 qCom, Decimal10 vUnCom) {
    DescontoLinhaXml r;
    // Without a positive discount, or with a zero quantity, the default result goes back and no
    // division is tried.
    if (vDesc <= Dinheiro() || qCom.unidades() == 0) return r;
    // vDesc (1e-4) / qCom (1e-10), in cents: vDesc·10^8 / qCom.
    const qint64 centavos = DivideArredonda(__int128(vDesc.unidades()) * 100000000, qCom.unidades());
    // One cent is 100 units of 1e-4, hence the factor. The percentage below needs the 128-bit
    // product: cents · 10^14 no longer fits 64 bits from 92234 cents (922.34) on.
    r.unitario = Dinheiro::deUnidades(centavos * 100);
    // cents × 100 / vUnCom (1e-10), in 1e-4: cents·10^14 / vUnCom.
    if (vUnCom.unidades() != 0)
        r.percentual = Dinheiro::deUnidades(DivideArredonda(__int128(centavos) * 100000000000000LL, vUnCom.unidades()));
    return r;
}

// Keeps a supplier name usable as one path component: control characters and both slashes go
// first, then each pair of dots. The order matters, because "./." only turns into ".." once the
// slash is gone. The result may be empty.
QString NomeArquivoSeguro(const QString& nome) {
    QString r;
    for (QChar c : nome)
        if (c.unicode() >= 32 && c != u'/' && c != u'\\' && c.unicode() != 127) r += c;
    while (r.contains(QStringLiteral(".."))) r.remove(QStringLiteral(".."));
    return r.trimmed();
}

// The name comes from the supplier and the digits of the access key, so the same pair leads to the
// same path: <supplier> - <key>.xml under nfe/XmlCompra.
QString ArquivoXmlCompra(const QString& fornecedor, const QString& chave) {
    return JuntaCaminho(PastaPrograma(), QStringLiteral("nfe"), QStringLiteral("XmlCompra"),
                        NomeArquivoSeguro(fornecedor) + QStringLiteral(" - ") + SoNumeros(chave) + QStringLiteral(".xml"));
}

// ---- the capture --------------------------------------------------------------------------------

namespace {

// The one connection behind the reads here and the transaction of the capture, so that reads made
// inside the unit see the rows it has written but not yet committed.
Conexao& Rede() { return FormProceda->ZelvarRede; }

// Dots are stripped from the formatted text, so these strings suit the text fields of an item and
// the quantity check. They must not go into composed SQL, where Sql() keeps the decimal dot.
QString Texto(Dinheiro v, int casas = 2) { return v.texto(casas).remove(u'.'); }
QString Texto(Decimal10 v, int casas = 4) { return v.texto(casas).remove(u'.'); }
// Money for composed SQL: dot decimal.
QString Sql(Dinheiro v) { return v.textoSql(); }
QString Sql(Decimal10 v) { return v.textoSql(); }

// The refusal of the capture: red "Atenção" with the control it points at.
ResultadoCapturaXml Recusa(const QString& texto, const QString& foco, long long cor = CorVermelha,
                           const QString& numero = QString()) {
    // The message is shown before the result is built, so callers only have to return it.
    // `capturada` is left at its default, and `numero` is filled only by a refusal that comes
    // after a movement number was taken.
    Mensagem(UsuarioLogado + texto, QStringLiteral("Atenção"), QStringLiteral("OK"), 0, cor);
    ResultadoCapturaXml r;
    r.foco = foco;
    r.numero = numero;
    return r;
}

// Ends the capture without a message of its own, for stops where the user cancelled or the step
// that failed is the one to speak.
ResultadoCapturaXml Silencio(const QString& numero = QString()) {
    ResultadoCapturaXml r;
    r.numero = numero;
    return r;
}

bool EhSim(const QString& resposta) { return resposta == u"SIM"; }

// The "?" in place of "OK" makes this a question; the answer is compared with "SIM" by EhSim, so
// any other answer counts as a no.
QString PerguntaXml(const QString& texto, const QString& titulo = QStringLiteral("Responda-me"),
                 long long cor = 0) {
    return Mensagem(UsuarioLogado + texto, titulo, QStringLiteral("?"), 0, cor);
}

// One row read into a map by column name (lower case).
struct Linha {
    // Tells a missing row from a row with empty columns, which `operator[]` can't do: it gives an
    // empty text for an unknown column and for an absent row alike. Column names are lowered when
    // stored but not when looked up, so callers must ask in lower case.
    bool achou = false;
    QHash<QString, QString> v;
    QString operator[](const char* c) const { return v.value(QString::fromLatin1(c)); }
};

Linha Primeira(const QString& sql) {
    Linha l;
    Consulta q(&Rede());
    // A failed query and an empty one both leave `achou` false, so callers treat a read error as
    // "not found". Where that leads to a refusal nothing is written.
    if (!AbreSql(q, Rede(), sql, false) || !q.ativo() || q.vazio()) return l;
    l.achou = true;
    for (int i = 0; i < q.quantidadeCampos(); ++i) l.v.insert(q.campo(i).nome().toLower(), q.campo(i).comoTexto());
    return l;
}

// The supplier's item in the relation list and the row of its own CFOP.
struct Relacao {
    // `codigo` comes from the first row found for the supplier's item; the other texts may be
    // replaced by the row chosen for the CFOP. `achou` speaks only of that second row, so it can
    // be false while `codigo` is filled.
    QString codigo, cst, cfop, unidade, qtderelacionada;
    bool achou = false;
};

struct ItemPreparado {
    // Points into the items of the note that was read, so the note must outlive this and its item
    // list must not change meanwhile.
    const nfe::ItemCompra* item = nullptr;
    QString colunaChave, valorChave;  // the product key (estoque column and value)
    Relacao relacao;
};

// Together with ValorChave this splits the search mode in two: which estoque column is compared,
// and which text of the note it is compared with. EanFabrica, for example, looks for cEAN in
// `codigofornecedor`, EanInterno looks for cEAN in `codigo`, and CodigoFabrica looks for cProd in
// `codigofornecedor`.
QString ColunaChave(BuscaProdutoXml b) {
    return b == BuscaProdutoXml::CodigoFabrica || b == BuscaProdutoXml::EanFabrica ? QStringLiteral("codigofornecedor")
                                                                                    : QStringLiteral("codigo");
}

QString ValorChave(BuscaProdutoXml b, const nfe::ItemCompra& it) {
    return b == BuscaProdutoXml::EanInterno || b == BuscaProdutoXml::EanFabrica ? it.cEAN : it.cProd;
}

// The own code of an item and its relation row, as the relation list has
// them: the row of the item's own CFOP when the supplier lists the item
// under several.
Relacao LeRelacao(const nfe::ItemCompra& it, const QString& fornecedor, const QString& empresa) {
    // Works in two reads. The first finds the own code from the supplier's item code; the second
    // rereads the list by that own code to get tax data and unit, narrowed to the note's CFOP if
    // needed.
    Relacao r;
    const Linha base = Primeira(QStringLiteral("select codigo, cst, cfop from codorigfornec where codigobarra=") +
                                Aspas(it.cProd) + QStringLiteral(" and fornecedor=") + Aspas(fornecedor) +
                                QStringLiteral(" and empresa=") + Aspas(empresa));
    r.codigo = base["codigo"];
    r.cst = base["cst"];
    r.cfop = base["cfop"];
    if (!base.achou) return r;
    // Only the number of rows matters here: the grouping is meant to give one for each supplier
    // CFOP under which the item is listed.
    const QStringList cfops =
        ValoresSql(QStringLiteral("select codigobarra from codorigfornec where fornecedor=") + Aspas(fornecedor) +
                   QStringLiteral(" and empresa=") + Aspas(empresa) + QStringLiteral(" and codigo=") + Aspas(r.codigo) +
                   QStringLiteral(" and codigobarra=") + Aspas(it.cProd) +
                   QStringLiteral(" group by codigobarra,cfopfornec"));
    QString sql = QStringLiteral("select recno,cfop,cst,unidade,qtderelacionada from codorigfornec where fornecedor=") +
                  Aspas(fornecedor) + QStringLiteral(" and empresa=") + Aspas(empresa) + QStringLiteral(" and codigo=") +
                  Aspas(r.codigo);
    // With two or more CFOPs the own code alone doesn't settle the row, so the note's CFOP and
    // item code are added. If the note's CFOP isn't listed, no row comes back and the values of
    // the first read stay, with `achou` false.
    if (cfops.size() >= 2)
        sql += QStringLiteral(" and empresa=") + Aspas(empresa) + QStringLiteral(" and codigo=") + Aspas(r.codigo) +
               QStringLiteral(" and cfopfornec=") + Aspas(it.CFOP) + QStringLiteral(" and codigobarra=") + Aspas(it.cProd);
    const Linha linha = Primeira(sql);
    if (linha.achou) {
        r.achou = true;
        r.cfop = linha["cfop"];
        r.cst = linha["cst"];
        // Unit and related quantity go together: both are taken only when the quantity is above
        // zero. Otherwise both stay empty and the capture uses the unit of the product record.
        if (TextoParaFloat(linha["qtderelacionada"]) > 0) {
            r.unidade = linha["unidade"];
            r.qtderelacionada = linha["qtderelacionada"];
        }
    }
    return r;
}

// Tells the default windows apart from the ones a caller gave.
bool AssociaPeloRegistro(const nfe::NotaCompra& nota, const QString& empresa, bool extra, const QString& fornecedor) {
    // The window gets its data as a flat list: company, supplier key and the S/N flag first, then
    // one text for each item. The receiver has to read them in this order.
    QStringList args{empresa, fornecedor, extra ? QStringLiteral("S") : QStringLiteral("N")};
    for (const nfe::ItemCompra& it : nota.itens) {
        ItemNotaFornecedor i;
        i.cProd = it.cProd;
        i.xProd = it.xProd;
        i.ncm = it.NCM;
        i.cfop = it.CFOP;
        i.orig = it.orig;
        i.cst = it.CST;
        i.csosn = it.CSOSN;
        args << TextoItemNota(i);
    }
    // Starts as false, so a window closed without an answer counts as cancelled. The request holds
    // a pointer to this local and the value is read right after AbreEntrada returns, so the window
    // must be done by then.
    QVariant resposta(false);
    PedidoEntrada p{QStringLiteral("AssociarProdutos"), args, true, 0, &resposta};
    AbreEntrada(QStringLiteral("TFormAssociaCod"), p);
    return resposta.toBool();
}

QString GradePeloRegistro(const QString& recno, const QString& codigo, const QString& empresa, const QString& numero,
                          const QString& qtde, const QString& tipo) {
    // "0" is the answer for a grid that was not distributed, so a window that leaves no answer
    // makes the capture ask the user again.
    QVariant resposta(QStringLiteral("0"));
    PedidoEntrada p{QStringLiteral("AbrirCamposGrade"), {recno, codigo, empresa, numero, qtde, tipo, QString()}, true, 0,
                    &resposta};
    AbreEntrada(QStringLiteral("TGradeLancamento"), p);
    return resposta.toString();
}

// A line whose product has a size/colour grid, distributed after the commit.
struct LinhaGrade {
    QString recno, codigo, descricao, qtde;
};

}  // namespace

// Each check up to the movement number can still end the capture without a purchase row; from the
// number on, a failure undoes the whole unit. Windows given in `janelas` replace the registered
// ones, and those left unset fall back to the registry.
ResultadoCapturaXml CapturarXmlCompra(const OpcoesCapturaXml& o, const JanelasCapturaXml& janelas) {
    const QString empresa = o.empresa.trimmed();
    if (empresa.isEmpty()) return Recusa(QStringLiteral(", selecione uma empresa para continuar!"), QStringLiteral("CbEmpresa"));
    if (o.arquivo.trimmed().isEmpty())
        return Recusa(QStringLiteral(", defina primeiro o XML pra capturar !!!"), QStringLiteral("EdNomeXml"));
    // For files that carry the MVA a hundred times too large: with the option on, 4000 is written
    // as 40. The division is done on the raw units of the value and cuts off the remainder.
    const qint64 divisorMva = o.dividirMva ? 100 : 1;
    auto minimiza = [&](bool m) {
        if (janelas.minimiza) janelas.minimiza(m);
    };

    const nfe::LeituraNotaCompra leitura = nfe::LeArquivoNotaCompra(o.arquivo);
    if (!leitura.ok) return Recusa(QStringLiteral(", não foi possível ler a nota do arquivo XML: ") + leitura.erro,
                                   QStringLiteral("EdNomeXml"));
    const nfe::NotaCompra& nota = leitura.nota;
    if (nota.itens.isEmpty())
        return Recusa(QStringLiteral(", a nota do arquivo XML não tem itens para capturar!"), QStringLiteral("EdNomeXml"));

    // Matches the company by its exact description. The CNPJ read here is compared with the note's
    // recipient further down.
    const Linha empresaRow = Primeira(QStringLiteral("select descricao, cnpj from empresa where descricao=") + Aspas(empresa));
    if (!empresaRow.achou)
        return Recusa(QStringLiteral(", a empresa [") + empresa +
                          QStringLiteral("] não foi encontrada na tabela de empresas, selecione outra para continuar!"),
                      QStringLiteral("CbEmpresa"));

    // The supplier: the issuer, or the recipient of an import note.
    const bool importacao = nota.natOp == u"IMPORTACAO";
    const nfe::ParteCompra& parte = importacao ? nota.dest : nota.emitente;
    const QString documento = parte.documento();
    // The length of the document picks the column, CNPJ or CPF, and the mask. The same column
    // serves the search and the later insert, so a supplier added here is found by the next
    // capture under the same formatted text.
    const bool cnpj = documento.size() >= 12;
    const QString colunaDoc = cnpj ? QStringLiteral("cgc") : QStringLiteral("cpf");
    const QString docFormatado = cnpj ? MascaraDigitos(documento, QStringLiteral("00000000/0000-00")) : CpfFornecedor(documento);
    const Linha fornecedorRow = Primeira(QStringLiteral("select fantasia from fornec where ") + colunaDoc +
                                         QStringLiteral("=") + Aspas(docFormatado) + QStringLiteral(" limit 1"));
    const bool fornecedorNovo = !fornecedorRow.achou;
    const QString fantasiaNova = ValorPadrao(importacao ? nota.dest.xNome : parte.xFant, parte.xNome);
    const QString fantasia = fornecedorNovo ? fantasiaNova : fornecedorRow["fantasia"];
    // The relation list's supplier key is always the issuer's document.
    const QString chaveFornecedor = MascaraDigitos(nota.emitente.documento(), QStringLiteral("00000000/0000-00"));

    const bool relacao = o.busca == BuscaProdutoXml::Relacionamento;
    // In relation mode the user first links the supplier's items to own codes. The main window is
    // minimised meanwhile and must be brought back on each way out of this step, the cancelled one
    // included.
    if (relacao) {
        minimiza(true);
        const bool associou = janelas.associaProdutos
                                  ? janelas.associaProdutos(nota, empresa, o.preencherExtra1ComCprod, chaveFornecedor)
                                  : AssociaPeloRegistro(nota, empresa, o.preencherExtra1ComCprod, chaveFornecedor);
        if (!associou) {
            minimiza(false);
            return Silencio();
        }
        const QString filtro = QStringLiteral(" where fornecedor=") + Aspas(chaveFornecedor) + QStringLiteral(" and empresa=") +
                               Aspas(empresa) + QStringLiteral(" and (codigo is null or codigo=") + Aspas(QString()) +
                               QStringLiteral(") ");
        // Must be asked before the delete below, which removes the very rows it looks for.
        // Anything but a clear Nao stops the capture afterwards, so an item left unlinked, or a
        // check that gave no answer, can't reach the purchase.
        const Existencia soltos = ExisteLinha(QStringLiteral("select recno from codorigfornec") + filtro);
        minimiza(false);
        // Only this supplier's unlinked rows of this company go: other
        // suppliers' and companies' work in progress stays.
        // Shown by the executor; the unlinked rows are then still there and
        // the next import offers them again.
        (void)ExecutaSql(QStringLiteral("delete from codorigfornec") + filtro);
        if (soltos != Existencia::Nao) return Silencio();
    }

    // Every item must reach a product of the chosen company before anything is written.
    QVector<ItemPreparado> itens;
    for (const nfe::ItemCompra& it : nota.itens) {
        ItemPreparado p;
        // `nota` refers to the local `leitura`, which lives until the function returns, so the
        // address stays valid for all later loops.
        p.item = &it;
        if (relacao) {
            p.relacao = LeRelacao(it, chaveFornecedor, empresa);
            p.colunaChave = QStringLiteral("codigo");
            p.valorChave = p.relacao.codigo;
            // A blank code is refused without asking the database. A check that gives no clear Sim
            // is refused too, so a product is only accepted when it was really seen in this
            // company's stock.
            if (p.relacao.codigo.trimmed().isEmpty() ||
                ExisteLinha(QStringLiteral("select recno from estoque where empresa=") + Aspas(empresa) +
                            QStringLiteral(" and codigo=") + Aspas(p.relacao.codigo)) != Existencia::Sim)
                return Recusa(QStringLiteral(", o item [ ") + it.cProd + QStringLiteral(" - ") + it.xProd +
                                  QStringLiteral(" ] está relacionado ao código [ ") + p.relacao.codigo +
                                  QStringLiteral(" ], que não foi encontrado no cadastro de estoque da empresa ") + empresa +
                                  QStringLiteral(", corrija a lista de relacionamento antes de capturar o XML de compra!"),
                              QStringLiteral("EdNomeXml"));
        } else {
            // In the other modes the key is only prepared here; whether the product exists is
            // checked after the question about the supplier.
            p.colunaChave = ColunaChave(o.busca);
            p.valorChave = ValorChave(o.busca, it);
        }
        itens << p;
    }

    // Only the consent is taken here. The supplier row is inserted inside the transaction, so a
    // capture that fails later doesn't leave a supplier behind.
    if (fornecedorNovo &&
        !EhSim(PerguntaXml(QStringLiteral(", o ") + colunaDoc + QStringLiteral(" (") + docFormatado +
                        QStringLiteral(")não foi encontrado na tabela de fornecedor ") +
                        QStringLiteral("deseja incluir automaticamente ?"))))
        return Recusa(QStringLiteral(", cadastre o fornecedor e volte a realizar a captura do XML !!!"),
                      QStringLiteral("EdNomeXml"), CorAmarela);

    if (!relacao) {
        for (const ItemPreparado& p : itens) {
            if (ExisteLinha(QStringLiteral("select recno,empresa,codigo,codigofornecedor from estoque where empresa=") +
                            Aspas(empresa) + QStringLiteral(" and ") + p.colunaChave + QStringLiteral("=") +
                            Aspas(p.valorChave)) != Existencia::Sim)
                return Recusa(QStringLiteral(", não foi encontrado ") + p.colunaChave + QStringLiteral(" [ ") + p.valorChave +
                                  QStringLiteral(" ] no cadastro de estoque ") +
                                  QStringLiteral("será necessário cadastrar todos os códigos dos produtos constantes nessa "
                                                 "nota antes de capturar o XML de compra, Verifique."),
                              QStringLiteral("EdNomeXml"));
        }
    }
    // The whole-quantity rule refuses with its own message; asked here so that
    // no window opens inside the transaction.
    for (const ItemPreparado& p : itens) {
        // The rule wants the own code. In relation mode it is known already; otherwise the key may
        // be a factory code or an EAN, so the code is read from the product it leads to.
        const QString codigo =
            relacao ? p.relacao.codigo
                    : Primeira(QStringLiteral("select codigo from estoque where empresa=") + Aspas(empresa) +
                               QStringLiteral(" and ") + p.colunaChave + QStringLiteral("=") + Aspas(p.valorChave))["codigo"];
        if (!ValidarQuantidadeInteira(empresa, codigo, Texto(p.item->qCom)))
            return Silencio();
    }

    // Asked before the lock and the transaction, so that neither waits on the user. A note without
    // installments skips the question.
    const bool lancaFinanceiro =
        !nota.duplicatas.isEmpty() &&
        EhSim(PerguntaXml(QStringLiteral(", Deseja incluir o financeiro em contas à pagar referênte a esta nota?")));

    // One capture of a key at a time across the workstations: the second
    // waits here and then finds the first one's purchase.
    Conexao& rede = Rede();
    // Declared outside the transaction block, so it stays in scope past the commit and through the
    // grid windows, until the function returns. The search for an earlier purchase has to follow
    // it: made before the lock, two stations could both find nothing.
    BloqueioNomeado trava(rede, QStringLiteral("zelvar.compraxml.") + nota.chave, 60);
    if (!trava.obtido())
        return Recusa(QStringLiteral(", esta nota está sendo capturada em outra estação, aguarde e tente novamente!"),
                      QStringLiteral("EdNomeXml"));

    // Relies on the header insert below, which stores the access key in `danfe`.
    const Linha anterior = Primeira(QStringLiteral("select numero,data from venda where danfe=") + Aspas(nota.chave) +
                                    QStringLiteral(" limit 1"));
    if (anterior.achou)
        return Recusa(QStringLiteral(", foi encontrado uma entrada com a mesma chave de acesso! Número do movimento [") +
                          anterior["numero"] + QStringLiteral("] ") + QStringLiteral("data [") + anterior["data"] +
                          QStringLiteral("] verifique!"),
                      QStringLiteral("EdNomeXml"));

    // Both documents are compared as bare digits, so punctuation doesn't matter. A company
    // registered without a CNPJ skips the comparison.
    const QString cnpjEmpresa = SoNumeros(empresaRow["cnpj"]).trimmed();
    if (!cnpjEmpresa.isEmpty() && cnpjEmpresa != SoNumeros(nota.dest.documento()).trimmed())
        return Recusa(QStringLiteral(", o destinatário desta nota[") + nota.dest.documento() +
                          QStringLiteral("] não pertence a empresa ") + QStringLiteral("selecionada (descrição ") + empresa +
                          QStringLiteral(" cnpj ") + cnpjEmpresa + QStringLiteral(") ! ") +
                          QStringLiteral("Selecione a correta ou verifique em Tabelas > Empresa, entrando na tabela selecione "
                                         "o registro ") +
                          QStringLiteral("referente a empresa e no campo CNPJ faça a verificação!"),
                      QStringLiteral("CbEmpresa"));

    // The number is taken outside the unit: a capture that fails from here
    // on leaves the counter advanced, as every other numbered document does.
    const QString numero = ProximoNumero(empresa, QStringLiteral("CP"), QStringLiteral("Venda"), &rede);
    if (numero.isEmpty()) return Silencio();

    // The program's own date goes first; the workstation's date serves only when that one isn't
    // valid.
    const QString hoje = DataHoje.isValid() ? DataHoje.toString(QStringLiteral("dd/MM/yyyy"))
                                            : QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    // Short invoice numbers are padded to six digits, so 123 becomes 000123; longer ones are kept
    // whole.
    const QString nf = nota.nNF.trimmed().rightJustified(6, u'0');
    const bool mudaValor = ConfigAtiva(QStringLiteral("compramudavalor"));
    const bool atualizaNcm = ConfigAtiva(QStringLiteral("xmlatualizencm"));
    QList<LinhaGrade> grades;
    // Holds the first error of the unit and steers all that follows: while it is empty the work
    // goes on, and once it is filled the remaining steps are skipped and nothing is confirmed.
    QString falha;
    bool gravou = false;
    {
        // Watches the statements run in this block, including those inside called functions that
        // don't hand their errors back. It is declared before the transaction and therefore
        // outlives it.
        VigiaFalhasSql vigia;
        Transacao t(rede);
        // Does nothing once an error is recorded, so the first cause is kept and no further
        // statement runs in a unit that will be undone. This lets the calls below go without a
        // check of their own.
        auto executa = [&](const QString& sql) {
            if (!falha.isEmpty()) return false;
            if (!ExecutaSql(sql, &rede, false)) falha = vigia.erro().isEmpty() ? rede.erro().mensagem : vigia.erro();
            return falha.isEmpty();
        };
        // The fallback text keeps `falha` from staying empty when the connection has no message;
        // an empty one would let the writes run outside a transaction.
        if (!t.iniciada()) falha = rede.erro().mensagem.isEmpty() ? QStringLiteral("START TRANSACTION") : rede.erro().mensagem;

        if (falha.isEmpty() && fornecedorNovo) {
            const qint64 participante = ProximoCodigoParticipante(&rede);
            // The new id is proposed as the last value plus one and handed to CodigoLivre. Like
            // the participant code, it is read through the connection of the unit.
            const qint64 id = CodigoLivre(QStringLiteral("fornec"), QStringLiteral("rede"), QStringLiteral("id_fornecedor"),
                                          QString::number(UltimoValorCampo(QStringLiteral("fornec"), QStringLiteral("rede"),
                                                                           QStringLiteral("id_fornecedor"), QString(), &rede) +
                                                          1),
                                          &rede);
            const nfe::EnderecoCompra& e = parte.endereco;
            // The values follow the order of the column list, so a column must be added at the
            // same place in both. `colunaDoc` names the document column, and the district is cut
            // to 30 characters.
            executa(QStringLiteral("insert into fornec (empresa,nome,fantasia,") + colunaDoc +
                    QStringLiteral(",inscricaoestadual,fonecomercial,cep,endereco,numero,bairro,cidade,uf, "
                                   "codigoparticipante,id_fornecedor, pais) value(") +
                    QStringList{Aspas(empresa), Aspas(parte.xNome), Aspas(fantasia), Aspas(docFormatado), Aspas(parte.IE),
                                Aspas(e.fone), Aspas(MascaraDigitos(e.CEP, QStringLiteral("00000-000"))), Aspas(e.xLgr),
                                Aspas(e.nro), Aspas(e.xBairro.left(30).trimmed()), Aspas(e.xMun), Aspas(e.UF),
                                Aspas(QString::number(participante)), Aspas(QString::number(id)), Aspas(e.xPais)}
                        .join(u',') +
                    u')');
        }

        const QString observacao = TiraCaracteresSql(nota.infCpl + QStringLiteral("  ") + nota.infAdFisco);
        // The purchase header: `cliente` holds the supplier's trade name, and `data` is the day of
        // the capture while `emissao` is the day of the note. Totals are taken from the note as
        // they stand, not summed from the items. Columns and values must keep the same order.
        executa(QStringLiteral("insert into venda (empresa,numero,  maquina, serie, tipo,data,cliente,descontototal,"
                               "valorbcicms,valoricms,valorbcicmsst,valoricmsst,importacao,acrescimototal,frete,total,"
                               "observacao,operador,nf,  emissao,modelo,danfe) value(") +
                QStringList{Aspas(empresa), Aspas(numero), Aspas(NumeroMaquina), Aspas(nota.serie), Aspas(QStringLiteral("2")),
                            DataSql(hoje), Aspas(fantasia), QStringLiteral("null"), Aspas(Sql(nota.total.vBC)),
                            Aspas(Sql(nota.total.vICMS)), Aspas(Sql(nota.total.vBCST)), Aspas(Sql(nota.total.vST)),
                            Aspas(Sql(nota.total.vII)), Aspas(Sql(nota.total.vOutro)), Aspas(Sql(nota.total.vFrete)),
                            Aspas(Sql(nota.total.vNF)), Aspas(observacao), Aspas(UsuarioLogado), Aspas(nf),
                            Aspas(nota.emissao.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))),
                            Aspas(QStringLiteral("55")), Aspas(nota.chave)}
                    .join(u',') +
                u')');

        JanelaProgresso(QStringLiteral("Captura de XML"), QStringLiteral("criar"), QString(), 0, int(itens.size()));
        int linhas = 0;
        for (const ItemPreparado& p : itens) {
            if (!falha.isEmpty()) break;
            const nfe::ItemCompra& it = *p.item;
            // Read again inside the unit, because the earlier check only asked whether the product
            // exists. Here its `recno` is needed for the updates and its texts for the movement
            // line.
            const Linha produto =
                Primeira(QStringLiteral("select recno,codigo,codigofornecedor,descricao,unidade,detalhada from estoque "
                                        "where empresa=") +
                         Aspas(empresa) + QStringLiteral(" and ") + p.colunaChave + QStringLiteral("=") + Aspas(p.valorChave) +
                         QStringLiteral(" limit 1"));
            // The product may have been removed or changed since the check, or the read may have
            // failed; either way the whole purchase is undone instead of going on without the
            // item.
            if (!produto.achou) {
                falha = QStringLiteral("produto [") + p.valorChave + QStringLiteral("] não encontrado");
                break;
            }
            const QString detalhada = o.usarDetalhadaExistente
                                          ? produto["detalhada"]
                                          : TiraCaracteresSql(ValorPadrao(it.infAdProd, it.xProd, produto["detalhada"]));

            // Both branches put the day of the capture into `Validade`; only with the setting on
            // is the purchase price replaced by the unit price of the note.
            if (mudaValor)
                executa(QStringLiteral("update estoque set precocompra=") + Sql(it.vUnCom) + QStringLiteral(",Validade=") +
                        DataSql(hoje) + QStringLiteral(" where recno=") + Aspas(produto["recno"]));
            else
                executa(QStringLiteral("update estoque set Validade=") + DataSql(hoje) + QStringLiteral(" where recno=") +
                        Aspas(produto["recno"]));
            // An item without NCM leaves the one on the product record as it is.
            if (atualizaNcm && !it.NCM.trimmed().isEmpty())
                executa(QStringLiteral("update estoque set ncm=") + Aspas(it.NCM.trimmed()) + QStringLiteral(" where recno=") +
                        Aspas(produto["recno"]));

            const DescontoLinhaXml desconto = DescontoItemXml(it.vDesc, it.qCom, it.vUnCom);
            ItemMovimento linha;
            linha.Numero = numero;
            linha.Maquina = NumeroMaquina;
            linha.Codigo = produto["codigo"];
            linha.Tipo = QStringLiteral("2");
            linha.Descricao = produto["descricao"];
            linha.CodigoFornecedor = ValorPadrao(produto["codigofornecedor"], it.cEAN);
            linha.Detalhada = detalhada;
            linha.PrecoVenda = Texto(it.vUnCom, 10);
            linha.Total = Texto(it.vProd, 4);
            linha.Icms = Texto(it.pICMS);
            linha.ReducaoBase = Texto(it.pRedBC);
            linha.Qtde = Texto(it.qCom, 10);
            linha.Desconto = Texto(desconto.percentual, 4);
            linha.VlDesconto = Texto(desconto.unitario, 2);
            // With a relation row its own CST is used; otherwise the origin digit is put before
            // the note's code, so origin 0 and CST 60 give "060".
            linha.SitTrib = p.relacao.achou ? p.relacao.cst : it.orig + ValorPadrao(it.CST, it.CSOSN);
            // The related quantity is filled only together with its unit, so testing it decides
            // both: the relation's unit if there is one, else the product's.
            linha.Unidade = !p.relacao.qtderelacionada.isEmpty() ? p.relacao.unidade : produto["unidade"];
            linha.natureza = relacao ? p.relacao.cfop : QString();
            linha.ipi = Texto(it.pIPI);
            linha.vlipi = Texto(it.vIPI);
            linha.IcmsSubstituicao = Texto(it.pICMSST);
            linha.reducaoicmssubstituicao = Texto(it.pRedBCST);
            linha.mva = Texto(Decimal10::deUnidades(it.pMVAST.unidades() / divisorMva), 6);
            linha.qtderelacionada = p.relacao.qtderelacionada;
            // The insert below doesn't go through `executa`, so an error from the updates above
            // has to stop the loop here.
            if (!falha.isEmpty()) break;
            // A purchase adds stock: the balance checks of an exit do not apply.
            const QString recno = IncluirItemMovimento(QStringLiteral("vendadet"), QStringLiteral("S"), empresa, linha, false);
            // An empty record number means the line was not included. The error caught by the
            // watcher is preferred, and the text with the product code is used only when there is
            // none.
            if (recno.isEmpty()) {
                if (falha.isEmpty())
                    falha = vigia.erro().isEmpty() ? QStringLiteral("o item [") + linha.Codigo +
                                                         QStringLiteral("] não pôde ser incluído no movimento")
                                                   : vigia.erro();
                break;
            }
            // The line is only noted here, with the record number that the grid window will need
            // after the commit.
            if (ExisteLinha(QStringLiteral("select recno from grade where id_estoque=") + Aspas(produto["recno"])) ==
                Existencia::Sim)
                grades << LinhaGrade{recno, linha.Codigo, linha.Descricao, Texto(it.qCom, 10)};
            JanelaProgresso(QStringLiteral("Captura de XML"), QStringLiteral("andamento"), QStringLiteral("Adicionando itens..."),
                            0, 1);
            // Amounts that are zero or negative are written as null instead of 0, so a line
            // without freight gets `valorfrete=null`.
            auto parteValor = [](const char* coluna, Dinheiro v) {
                return QString::fromLatin1(coluna) + u'=' + (v > Dinheiro() ? Sql(v) : QStringLiteral("null"));
            };
            // Completes the line just inserted, found by its record number, with the freight and
            // tax amounts that were not set in `linha`.
            executa(QStringLiteral("update vendadet set ") +
                    QStringList{parteValor("valorfrete", it.vFrete), parteValor("valorbcicms", it.vBC),
                                parteValor("valoricms", it.vICMS), parteValor("valorbcicmsst", it.vBCST),
                                parteValor("valoricmsst", it.vICMSST)}
                        .join(u',') +
                    QStringLiteral(" where recno=") + Aspas(recno));
            ++linhas;
            // An optional hook, called with the running count while the transaction is still open;
            // what it sees may yet be undone.
            if (LinhaCompraXmlGravadaGancho) LinhaCompraXmlGravadaGancho(linhas);
        }

        // Runs after the loop because it works on the purchase as a whole, by its number. It
        // reports through `falha`; the general text is set only if it failed without leaving a
        // message.
        if (falha.isEmpty() && !AtualizarCustoCompra(empresa, numero, NumeroMaquina, QString(), &falha) &&
            falha.isEmpty())
            falha = QStringLiteral("os custos da compra não foram atualizados");
        // Catches failed statements whose callers didn't report them, so that a purchase with a
        // silent error isn't taken as complete.
        if (falha.isEmpty() && vigia.falhas() > 0) falha = vigia.erro();

        if (falha.isEmpty() && lancaFinanceiro) {
            const int n = int(nota.duplicatas.size());
            const QString total = QString::number(n).rightJustified(2, u'0');
            const QString agora = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
            // One bill for each installment of the note. For movement 1234 with three installments
            // the first gets the document "1234-F01" and the text "01/03"; amount and due date
            // come from the installment itself.
            for (int i = 0; i < n && falha.isEmpty(); ++i) {
                const nfe::DuplicataCompra& d = nota.duplicatas[i];
                const QString pos = QString::number(i + 1).rightJustified(2, u'0');
                executa(QStringLiteral("insert into recpag (tipo,  custosecundario, custoprincipal, maquina,empresa,documento,"
                                       "cliente,datadocumento,datavencimento,valorprevisto,tipolancamento,nf,historico,"
                                       "operador ,conciliado) value('1',") +
                        QStringList{Aspas(ConfigGlobal.CompraCustoSecundario), Aspas(ConfigGlobal.CompraCustoPrincipal),
                                    Aspas(NumeroMaquina), Aspas(empresa), Aspas(numero + QStringLiteral("-F") + pos),
                                    Aspas(fantasia), DataSql(agora), DataSql(d.dVenc.toString(QStringLiteral("dd/MM/yyyy"))),
                                    Aspas(Sql(d.vDup)), Aspas(QStringLiteral("NORMAL")), Aspas(nf),
                                    Aspas(QStringLiteral("Pag. Pré, Prestação ") + pos + u'/' + total +
                                          QStringLiteral(" Ref.: ") + numero + QStringLiteral(" Associado a NFe: ") + nota.id),
                                    Aspas(UsuarioLogado), Aspas(QStringLiteral("NÃO"))}
                            .join(u',') +
                        u')');
            }
        }
        // Checked once more after the bills, as the last gate before the commit.
        if (falha.isEmpty() && vigia.falhas() > 0) falha = vigia.erro();
        if (falha.isEmpty()) {
            // The only place where the unit is confirmed. A failed commit leaves `gravou` false
            // and goes the same way as any other error; leaving the block without a confirmation
            // undoes the writes.
            gravou = t.confirma();
            if (!gravou) falha = rede.erro().mensagem;
        }
    }
    if (!gravou) {
        JanelaProgresso(QStringLiteral("Capturando XML"), QStringLiteral("fechar"), QString(), 0, 0);
        // Written after the rollback, so the log row stays.
        RegistraLog(QStringLiteral("Captura XML"), QStringLiteral("Captura da nota ") + nota.chave +
                                                       QStringLiteral(" desfeita: ") + falha);
        // Passes the movement number back although no purchase exists under it, because the
        // counter has already moved on.
        return Recusa(QStringLiteral(", não foi possível gravar a compra do XML, nada foi gravado: ") + falha,
                      QStringLiteral("EdNomeXml"), CorVermelha, numero);
    }

    // The grid distributions open only now: no window waits on an open unit.
    for (const LinhaGrade& g : grades) {
        // The purchase is committed by now, so nothing in this loop can undo it. The window comes
        // back as long as it answers "0" and the user wants to return; any other answer moves on
        // to the next line.
        for (;;) {
            const QString r = janelas.distribuiGrade
                                  ? janelas.distribuiGrade(g.recno, g.codigo, empresa, numero, g.qtde, QStringLiteral("2"))
                                  : GradePeloRegistro(g.recno, g.codigo, empresa, numero, g.qtde, QStringLiteral("2"));
            if (r != u"0") break;
            if (EhSim(PerguntaXml(QStringLiteral(", a grade não foi distribuída definida para este item! ") +
                                   QStringLiteral("Deseja voltar e completar as informações da grade?"),
                               QStringLiteral("Responda"), CorAmarela)))
                continue;
            // The user chose to leave the grid open. The log records company, movement, product
            // and access key, so that the line can be found and completed later.
            RegistraLog(QStringLiteral("Captura XML"),
                        QStringLiteral("o usuário não continuou com o lançamento da grade, optou em editar o item no "
                                       "movimento para completar os dados da grade:\n\rEmpresa: ") +
                            empresa + QStringLiteral(" Número do movimento: ") + numero + QStringLiteral("  Código: ") +
                            g.codigo + QStringLiteral("  Descrição: ") + g.descricao +
                            QStringLiteral("\n\rChave da nota de entrada: ") + nota.chave);
            Mensagem(UsuarioLogado + QStringLiteral(", foi registrado no log o seu comprometimento de completar o ") +
                         QStringLiteral("lançamento, editando o item para completar os dados da grade !!! Tecle (Enter)"),
                     QStringLiteral("Atenção"), QStringLiteral("OK"), 0, CorVermelha);
            break;
        }
    }

    JanelaProgresso(QStringLiteral("Capturando XML"), QStringLiteral("fechar"), QString(), 0, 0);
    Mensagem(UsuarioLogado + QStringLiteral(", Arquivo XML incluido no movimento ") +
                 QStringLiteral("de estoque/Compra com o número [") + numero + QStringLiteral("]!"),
             QStringLiteral("Sucesso"), QStringLiteral("OK"), 0, CorVerde);
    ResultadoCapturaXml r;
    // Set only here, after the commit, and also when some grid was left for later; callers can
    // take it as proof that the purchase was stored.
    r.capturada = true;
    r.numero = numero;
    return r;
}

}  // namespace fiscal
