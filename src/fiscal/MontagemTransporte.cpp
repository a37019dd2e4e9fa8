#include "fiscal/MontagemTransporte.h"

#include "core/Conversoes.h"
#include "core/RotinasBanco.h"
#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"

#include <QHash>
#include <QVector>

namespace fiscal {

namespace {

// A row as the server gives it (dates "yyyy-MM-dd", decimals with a dot),
// looked up by column name in any case; a missing column reads empty.
class Linha {
public:
    QString operator[](const char* coluna) const { return v_.value(QString::fromLatin1(coluna).toLower()); }
    QString aparado(const char* coluna) const { return (*this)[coluna].trimmed(); }
    QHash<QString, QString> v_;
};

// The rows of a statement on the connection; a table the database lacks
// reads as no rows, like an empty child list.
QVector<Linha> Le(Conexao& conexao, const QString& sql) {
    QVector<Linha> r;
    Consulta c(&conexao);
    c.setSql(sql);
    if (!c.abre()) return r;
    const QStringList nomes = c.nomesCampos();
    for (c.primeiro(); !c.eof(); c.proximo()) {
        Linha l;
        for (int i = 0; i < nomes.size(); ++i) l.v_.insert(nomes.at(i).toLower(), c.campo(i).comoTextoSql());
        r.append(l);
    }
    return r;
}

std::optional<Linha> Primeira(Conexao& conexao, const QString& sql) {
    const QVector<Linha> l = Le(conexao, sql);
    if (l.isEmpty()) return std::nullopt;
    return l.first();
}

QString Q(const QString& t) { return CitaTextoSql(t); }
QString Q(qint64 n) { return CitaTextoSql(QString::number(n)); }

qint64 Inteiro(const QString& t) { return TextoParaInteiro(t.trimmed()); }

Dinheiro Valor(const QString& t) { return Dinheiro::deTextoSql(t.trimmed()).value_or(Dinheiro()); }
Decimal10 Quantidade(const QString& t) { return Decimal10::deTextoSql(t.trimmed()).value_or(Decimal10()); }

QDate Data(const QString& t) { return QDate::fromString(t.trimmed().left(10), Qt::ISODate); }
QTime Hora(const QString& t) { return QTime::fromString(t.trimmed().left(8), QStringLiteral("HH:mm:ss")); }
QDateTime DataHora(const QString& t) {
    const QString s = t.trimmed();
    QDateTime d = QDateTime::fromString(s.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!d.isValid()) d = QDateTime(Data(s), QTime(0, 0));
    return d;
}

// The layout's CEP: 8 digits, or nothing when the text is no number.
QString Cep(const QString& t) {
    const QString d = SoNumeros(t);
    const qint64 n = d.toLongLong();
    return n > 0 ? QString::number(n).rightJustified(8, u'0') : QString();
}

// A city's code from the IBGE table, as a whole number's text; empty when none.
QString CodigoMunicipio(const QString& cidade, const QString& uf) {
    const qint64 n = Inteiro(CodigoCidadeIbge(cidade, uf));
    return n > 0 ? QString::number(n) : QString();
}

// The MDF-e's places: the first city of that name, whatever its state.
QString CodigoMunicipioPorNome(Conexao& conexao, const QString& cidade) {
    const auto l = Primeira(conexao, QStringLiteral("select cidadecodigo from cidade where cidade=%1 limit 1").arg(Q(cidade)));
    const qint64 n = l ? Inteiro((*l)["cidadecodigo"]) : 0;
    return QString::number(n);
}

template <typename T>
int Indice(const QString& texto, std::initializer_list<std::pair<const char16_t*, T>> lista, T padrao) {
    for (const auto& [t, v] : lista)
        if (texto == QStringView(t)) return v;
    return padrao;
}

QString Texto2(int n) { return QString::number(n).rightJustified(2, u'0'); }

transporte::Emitente EmitenteDoModelo(const EmitenteTransporte& e) {
    transporte::Emitente r;
    r.CNPJ = SoNumeros(e.cnpj);
    r.IE = e.ie.trimmed();
    r.xNome = e.razaoSocial;
    r.xFant = e.fantasia;
    r.endereco.xLgr = e.endereco;
    r.endereco.nro = e.numero;
    r.endereco.xCpl = e.complemento;
    r.endereco.xBairro = e.bairro;
    r.endereco.cMun = e.codigoCidade.trimmed();
    r.endereco.xMun = e.cidade;
    r.endereco.CEP = Cep(e.cep);
    r.endereco.UF = e.uf;
    r.endereco.fone = SoNumeros(e.telefone);
    r.endereco.email = e.email;
    return r;
}

// The accountant of the company first, then the record's authorised readers.
QStringList LeitoresXml(Conexao& conexao, const QString& empresa, qint64 id, const QString& tipo) {
    QStringList r;
    if (const auto c = Primeira(conexao, QStringLiteral("select SpedContadorCnpj,SpedContadorCpf from empresa where descricao=%1")
                                            .arg(Q(empresa)))) {
        QString doc = SoNumeros((*c)["SpedContadorCnpj"]);
        if (doc.isEmpty()) doc = SoNumeros((*c)["SpedContadorCpf"]);
        if (!doc.isEmpty()) r << doc;
    }
    for (const Linha& l : Le(conexao, QStringLiteral("select * from autorizadownload where id_tabela=%1 and tipo=%2 "
                                                     "order by recno desc")
                                          .arg(Q(id), Q(tipo))))
        r << SoNumeros(l["cpf_cnpj"]);
    return r;
}

QStringList Lacres(Conexao& conexao, const QString& condicao) {
    QStringList r;
    for (const Linha& l : Le(conexao, QStringLiteral("select numerolacre from lacres where %1").arg(condicao)))
        r << l["numerolacre"];
    return r;
}

// The transport units of a reference with their seals and cargo units.
// `tipo` adds the document kind to each selection (the CT-e's build does,
// the MDF-e's does not); `maiusculas` upper-cases the identifications.
QVector<transporte::UnidadeTransporte> Unidades(Conexao& conexao, const QString& idReferencia, const QString& tipo,
                                               bool maiusculas) {
    const QString doTipo = tipo.isEmpty() ? QString() : QStringLiteral(" and tipo=%1").arg(Q(tipo));
    QVector<transporte::UnidadeTransporte> r;
    for (const Linha& t : Le(conexao, QStringLiteral("select * from unidadetransportecarga where id_referencia=%1%2 "
                                                     "and destino='T'")
                                          .arg(Q(idReferencia), doTipo))) {
        transporte::UnidadeTransporte u;
        u.tpUnidTransp = Indice<int>(t["tipotransporte"],
                                     {{u"Rodoviário tração", 1}, {u"Rodoviário Reboque", 2}, {u"Navio", 3},
                                      {u"Balsa", 4}, {u"Aeronave", 5}, {u"Vagão", 6}},
                                     7);
        u.idUnidTransp = maiusculas ? t["identificacao"].toUpper() : t["identificacao"];
        u.qtdRat = Quantidade(t["qtderateada"]);
        const QString idUnidade = t["id_undtransporte"];
        u.lacres = Lacres(conexao, QStringLiteral("id_undtransporte=%1%2 and destinolacre='Transporte'")
                                       .arg(Q(idUnidade), doTipo));
        for (const Linha& c : Le(conexao, QStringLiteral("select * from unidadetransportecarga where id_referencia=%1%2 "
                                                         "and destino='C'")
                                              .arg(Q(idUnidade), doTipo))) {
            transporte::UnidadeCarga uc;
            uc.tpUnidCarga = Indice<int>(c["tipotransporte"], {{u"Container", 1}, {u"ULD", 2}, {u"Pallet", 3}},
                                         tipo.isEmpty() ? 4 : 1);
            if (!tipo.isEmpty() && c["tipotransporte"] == u"Outros") uc.tpUnidCarga = 4;
            uc.idUnidCarga = maiusculas ? c["identificacao"].toUpper() : c["identificacao"];
            uc.qtdRat = Quantidade(c["qtderateada"]);
            uc.lacres = Lacres(conexao, QStringLiteral("id_undtransporte=%1%2 and destinolacre='Carga'")
                                            .arg(Q(c["id_undtransporte"]), doTipo));
            u.cargas << uc;
        }
        r << u;
    }
    return r;
}

QString TipoCarroceria(const QString& t) {
    return Texto2(Indice<int>(t, {{u"Não aplicável", 0}, {u"Aberta", 1}, {u"Fechada/Baú", 2}, {u"Granerela", 3},
                                  {u"Porta-Contêiner", 4}, {u"Sider", 5}},
                              0));
}

std::optional<cte::Participante> Participante(Conexao& conexao, const QString& fantasia, bool remetente) {
    if (fantasia.trimmed().isEmpty()) return std::nullopt;
    const Linha c = Primeira(conexao, QStringLiteral("select fantasia,nome,cgc,inscricaoestadual,cpf,endereco,numero,"
                                                     "bairro,cidade,uf,cep,pais,estado,fonecomercial,referencia "
                                                     "from cliente where fantasia=%1")
                                          .arg(Q(fantasia)))
                        .value_or(Linha());
    cte::Participante p;
    p.CNPJ = SoNumeros(c["cgc"]);
    if (p.CNPJ.isEmpty()) p.CPF = SoNumeros(c["cpf"]);
    if (!remetente || !p.CNPJ.isEmpty()) p.IE = c["inscricaoestadual"];
    p.xNome = c["nome"];
    p.xFant = remetente ? c["fantasia"] : QString();
    p.fone = SoNumeros(c["fonecomercial"]);
    p.endereco.xLgr = c["endereco"];
    p.endereco.nro = c["numero"];
    p.endereco.xCpl = c["referencia"];
    p.endereco.xBairro = c["bairro"];
    p.endereco.cMun = CodigoMunicipio(c["cidade"], c["uf"]);
    p.endereco.xMun = c["cidade"];
    p.endereco.CEP = Cep(c["cep"]);
    p.endereco.UF = c["uf"];
    if (!c["pais"].isEmpty()) {
        const auto pais = Primeira(conexao, QStringLiteral("select codigo from pais where pais=%1").arg(Q(c["pais"])));
        const qint64 codigo = pais ? Inteiro((*pais)["codigo"]) : 0;
        if (codigo > 0) p.endereco.cPais = QString::number(codigo);
        p.endereco.xPais = c["pais"];
    }
    return p;
}

void Entrega(cte::Entrega& e, const Linha& r) {
    using D = cte::Entrega::Data;
    using H = cte::Entrega::Hora;
    const QString data = r["tipodataentrega"].toUpper();
    if (data.isEmpty() || data == u"SEM DATA") {
        e.tipoData = D::SemData;
    } else if (data == u"NA DATA" || data == u"ATÉ DATA" || data == u"APARTIR DA DATA") {
        e.tipoData = D::ComData;
        e.tpPer = data == u"NA DATA" ? 1 : data == u"ATÉ DATA" ? 2 : 3;
        e.dProg = Data(r["dataentregainicio"]);
    } else if (data == u"NO PERÍODO") {
        e.tipoData = D::NoPeriodo;
        e.dIni = Data(r["dataentregainicio"]);
        e.dFim = Data(r["dataentregafim"]);
    } else if (data == u"NÃO INFORMADO") {
        e.tipoData = D::NaoInformado;
    }
    const QString hora = r["tipohoraentrega"].toUpper();
    if (hora == u"SEM HORA") {
        e.tipoHora = H::SemHora;
    } else if (hora == u"NA HORA" || hora == u"ATÉ HORA" || hora == u"APARTIR HORA") {
        e.tipoHora = H::ComHora;
        e.tpHor = hora == u"NA HORA" ? 1 : hora == u"ATÉ HORA" ? 2 : 3;
        e.hProg = Hora(r["horaentregainicio"]);
    } else if (hora == u"NO PERÍODO") {
        e.tipoHora = H::NoIntervalo;
        e.hIni = Hora(r["horaentregainicio"]);
        e.hFim = Hora(r["horaentregafim"]);
    } else if (hora.isEmpty() || hora == u"NÃO INFORMADO") {
        e.tipoHora = H::NaoInformado;
    }
}

// The register's vehicle as both layouts name it; the kinds of body and
// wheels each layout codes its own way.
transporte::Veiculo VeiculoDoCadastro(const Linha& v) {
    transporte::Veiculo ve;
    ve.cInt = v["id_veiculo"];
    ve.placa = v["placa"];
    ve.RENAVAM = v["renavam"];
    ve.tara = Inteiro(v["tarakg"]);
    ve.capKG = Inteiro(v["capacidadekg"]);
    ve.capM3 = Inteiro(v["capacidadem3"]);
    return ve;
}

QVector<transporte::ValePedagio> ValesPedagio(Conexao& conexao, const QString& filhos) {
    QVector<transporte::ValePedagio> r;
    for (const Linha& v : Le(conexao, QStringLiteral("select * from ValePedagio where %1").arg(filhos)))
        r << transporte::ValePedagio{SoNumeros(v["cnpjfornecvale"]), SoNumeros(v["cnpjresponsavelpagto"]),
                                     v["numcomprovantecompra"], Valor(v["valorvale"])};
    return r;
}

// The issuer's city goes into the key and the places as a number: any
// other text would only be refused by the authority.
bool CidadeDoEmitenteValida(const EmitenteTransporte& emitente, FalhaMontagem& f) {
    bool cidadeNumerica = false;
    emitente.codigoCidade.trimmed().toLongLong(&cidadeNumerica);
    if (!cidadeNumerica)
        f.mensagem = QStringLiteral(", o código da cidade do emitente \"%1\" não é um número válido.")
                         .arg(emitente.codigoCidade);
    return cidadeNumerica;
}

}  // namespace

EmitenteTransporte CarregaEmitenteTransporte(const QString& empresa, Conexao& conexao) {
    EmitenteTransporte e;
    const auto l = Primeira(conexao, QStringLiteral("select cnpj,fantasia,razaosocial,inscricaomunicipal,InscricaoEstadual,"
                                                    "Complemento,Endereco,Bairro,Cidade,cep,SiglaEstado,FaxEstado,Numero,"
                                                    "empresasimplesnacional from empresa where descricao=%1")
                                         .arg(Q(empresa)));
    if (!l) return e;
    const Linha& r = *l;
    e.cnpj = SoNumeros(r["cnpj"]);
    e.im = SoNumeros(r["inscricaomunicipal"]);
    e.ie = SoNumeros(r["InscricaoEstadual"]);
    e.razaoSocial = r["razaosocial"];
    e.fantasia = r["fantasia"];
    e.telefone = r["FaxEstado"];
    e.cep = r["cep"];
    e.endereco = r["Endereco"];
    e.numero = r["Numero"];
    e.complemento = r["Complemento"];
    e.bairro = r["Bairro"];
    e.cidade = r["Cidade"];
    e.uf = r["SiglaEstado"];
    e.ufWebService = e.uf;
    e.codigoCidade = CodigoCidadeIbge(e.cidade, e.uf);
    // The company register's Simples Nacional switch is the only regime it keeps.
    e.crt = r["empresasimplesnacional"].trimmed().toUpper() == u"T" ? 1 : 3;
    return e;
}

int TipoEmissaoCte(int formaEmissao) {
    static const int codigos[] = {1, 4, 5, 7, 8};
    return formaEmissao >= 0 && formaEmissao < 5 ? codigos[formaEmissao] : 1;
}

std::optional<cte::Documento> MontaModeloCte(Conexao& conexao, qint64 idCte, const EmitenteTransporte& emitente,
                                             const OpcoesCte& opcoes, FalhaMontagem* falha) {
    FalhaMontagem local;
    FalhaMontagem& f = falha ? *falha : local;
    f = {};
    const auto registro = Primeira(conexao, QStringLiteral("select * from danfecte where id_cte=%1").arg(Q(idCte)));
    if (!registro) return std::nullopt;
    const Linha& r = *registro;
    if (opcoes.formaEmissao != 0 && opcoes.motivoContingencia.trimmed().isEmpty()) {
        f.mensagem = QStringLiteral(", para contingência é necessário preencher o motivo, data e hora que entrou em "
                                    "contingência. Operação abortada!");
        return std::nullopt;
    }
    if (!CidadeDoEmitenteValida(emitente, f)) return std::nullopt;

    cte::Documento d;
    cte::Identificacao& i = d.ide;
    i.cUF = Inteiro(CodigoEstadoIbge(emitente.ufWebService));
    i.CFOP = QString::number(Inteiro(r["natureza"]));
    if (const auto n = Primeira(conexao, QStringLiteral("select descricao from natureza where codigo=%1").arg(Q(r["natureza"]))))
        i.natOp = (*n)["descricao"];
    i.forPag = 0;
    i.serie = int(Inteiro(r["serie"]));
    i.nCT = Inteiro(r["nf"]);
    if (opcoes.previa && r.aparado("nf").isEmpty()) i.nCT = 1;
    i.cCT = int(i.nCT % 100000000);
    i.dhEmi = DataHora(r["emissao"]);
    if (opcoes.previa && !i.dhEmi.isValid()) i.dhEmi = QDateTime::currentDateTime();
    i.tpImp = opcoes.orientacao == 0 ? 1 : 2;
    i.tpEmis = TipoEmissaoCte(opcoes.formaEmissao);
    i.tpAmb = opcoes.ambiente;
    const QString tipoEmissao = r["tipoemissao"].toUpper();
    i.tpCTe = Indice<int>(tipoEmissao, {{u"NORMAL", 0}, {u"COMPLEMENTO", 1}, {u"ANULAÇÃO", 2}, {u"SUBSTITUTO", 3}}, 0);
    i.procEmi = 0;
    i.verProc = opcoes.verProc;
    i.refCTe = r.aparado("chv_cte_referenciada");
    i.cMunEnv = emitente.codigoCidade.trimmed();
    i.xMunEnv = emitente.cidade;
    i.UFEnv = emitente.uf;
    i.modal = Texto2(Indice<int>(r["modalidade"], {{u"Rodoviário", 1}, {u"Aéreo", 2}, {u"Aquaviário", 3}, {u"Ferroviário", 4}}, 1));
    i.tpServ = Indice<int>(r["tiposervico"], {{u"Normal", 0}, {u"SubContratação", 1}, {u"Redespacho", 2},
                                               {u"Redespacho Intermediário", 3}, {u"Serviço vinculado a multimodal", 4}},
                           0);
    i.cMunIni = CodigoMunicipio(r["cidade"], r["uf"]);
    i.xMunIni = r["cidade"];
    i.UFIni = r["uf"];
    i.cMunFim = CodigoMunicipio(r["cidadedescarregamento"], r["ufdescarregamento"]);
    i.xMunFim = r["cidadedescarregamento"];
    i.UFFim = r["ufdescarregamento"];
    if (!r.aparado("detalheretirada").isEmpty()) {
        i.retira = 0;
        i.xDetRetira = r["detalheretirada"];
    }
    if (opcoes.formaEmissao != 0) {
        i.dhCont = opcoes.dataHoraContingencia;
        i.xJust = opcoes.motivoContingencia;
    }

    d.emitente = EmitenteDoModelo(emitente);

    const QString tomador = r["tipotomador"];
    i.toma = Indice<int>(tomador, {{u"Remetente", 0}, {u"Expedidor", 1}, {u"Recebedor", 2}, {u"Destinatário", 3},
                                   {u"Outros", 4}},
                         0);
    if (i.toma == 4 && !r.aparado("fantasiatomador").isEmpty()) {
        auto t = Participante(conexao, r["fantasiatomador"], false);
        t->xFant = r["fantasiatomador"];
        i.toma4 = t;
    }
    d.rem = Participante(conexao, r["fantasiaremetente"], true);
    d.exped = Participante(conexao, r["fantasiaexpedidor"], false);
    d.receb = Participante(conexao, r["fantasiarecebedor"], false);
    d.dest = Participante(conexao, r["fantasiadestinatario"], false);

    const QString filhos = QStringLiteral("id_tabela=%1 and tipo='CTe'").arg(Q(idCte));
    d.informaCompl = true;
    cte::Complemento& c = d.complemento;
    c.xCaracAd = r["xCaracAd"];
    c.xCaracSer = r["xCaracSer"];
    c.xEmi = r["operador"];
    c.xOrig = r["xOrig"];
    c.xDest = r["xDest"];
    c.xRota = r["xRota"];
    for (const Linha& p : Le(conexao, QStringLiteral("select * from codpass where %1").arg(filhos))) c.passagens << p["xpass"];
    c.origCalc = r["xOrig"];
    c.destCalc = r["xDest"];
    c.xObs = r["observacao"];
    for (const Linha& o : Le(conexao, QStringLiteral("select * from obscontribuinte where %1").arg(filhos)))
        c.obsCont << cte::Observacao{o["xcampo"], o["xtexto"]};
    for (const Linha& o : Le(conexao, QStringLiteral("select * from obsfisco where %1").arg(filhos)))
        c.obsFisco << cte::Observacao{o["xcampo"], o["xtexto"]};
    Entrega(c.entrega, r);

    d.autXML = LeitoresXml(conexao, r["empresa"], idCte, QStringLiteral("CTe"));

    cte::Rodoviario& rodo = d.rodo;
    rodo.RNTRC = r["rntrc"];
    rodo.CIOT = r["ciot"];
    const QDate inicio = Data(r["dataentregainicio"]), fim = Data(r["dataentregafim"]);
    rodo.dPrev = inicio.isValid() && fim.isValid() ? fim : inicio;
    rodo.lota = r["lota"] == u"1";
    for (const Linha& o : Le(conexao, QStringLiteral("select * from ordemcoleta where %1").arg(filhos)))
        rodo.occ << cte::OrdemColeta{o["serie"], Inteiro(o["nocc"]), Data(o["demi"]), o["cnpj"], o["cint"], o["ie"], o["uf"],
                                     o["fone"]};
    rodo.valePed = ValesPedagio(conexao, filhos);
    for (const Linha& v : Le(conexao, QStringLiteral("select relacaoreboque.recno recnoreboque,VeiculoFiscal.* from "
                                                     "relacaoreboque inner join VeiculoFiscal on "
                                                     "VeiculoFiscal.id_veiculo=relacaoreboque.id_veiculo where "
                                                     "relacaoreboque.id_Tabela=%1 and relacaoreboque.tipo='CTe'")
                                          .arg(Q(idCte)))) {
        transporte::Veiculo ve = VeiculoDoCadastro(v);
        ve.tpProp = v["cpfcnpj"] == d.emitente.CNPJ ? QStringLiteral("P") : QStringLiteral("T");
        ve.tpVeic = Indice<int>(v["tipoveiculo"], {{u"Veículo Tração", 0}, {u"Reboque", 1}}, 0);
        ve.tpRod = Texto2(Indice<int>(v["tiporodado"], {{u"Truck", 1}, {u"Toco", 2}, {u"Cavalo mecânico", 3}, {u"VAN", 4},
                                                        {u"Utilitário", 5}, {u"Outros", 6}},
                                      0));
        ve.tpCar = TipoCarroceria(v["tipocarroceria"]);
        ve.UF = v["uf"];
        ve.prop = transporte::Proprietario{v["cpfcnpj"], v["rntrc"], v["proprietario"], v["InscricaoEstadual"], v["ufveiculo"],
                                           Indice<int>(v["tipoproprietario"],
                                                       {{u"TAC agregado", 0}, {u"TAC independente", 1}, {u"Outros", 2}}, 0)};
        rodo.veic << ve;
    }
    rodo.lacRodo = Lacres(conexao, QStringLiteral("id_undtransporte=%1 and tipo='CTe' and destinolacre='Cabeçalho'").arg(Q(idCte)));
    for (const Linha& m : Le(conexao, QStringLiteral("select * from condutores where %1").arg(filhos)))
        rodo.moto << transporte::Condutor{m["nome"], m["Cpf"]};

    for (const Linha& s : Le(conexao, QStringLiteral("select * from Seguro where %1 order by recno desc").arg(filhos))) {
        cte::Seguro seg;
        seg.respSeg = Indice<int>(s["respSeg"], {{u"Remetente", 0}, {u"Expedidor", 1}, {u"Recebedor", 2}, {u"Destinatário", 3},
                                                 {u"Emitente CTe", 4}, {u"Tomador Serviço", 5}},
                                  0);
        seg.xSeg = s["xSeg"].left(30).trimmed();
        seg.nApol = s["nApol"];
        seg.nAver = s["nAver"];
        seg.vCarga = Valor(s["vCarga"]);
        d.seguros << seg;
    }

    // The service is charged whole: nothing of it is discounted, so the
    // value to receive is the service's.
    d.vTPrest = Valor(r["valorprestacao"]);
    d.vRec = d.vTPrest;
    if (!r["valortotalcarga"].isEmpty()) d.vCarga = Valor(r["valortotalcarga"]);
    d.proPred = r["propred"];
    d.xOutCat = r["xoutcat"];
    for (const Linha& q : Le(conexao, QStringLiteral("select * from detalhecarga where %1 order by recno desc").arg(filhos)))
        d.infQ << cte::Quantidade{Texto2(Indice<int>(q["cunid"].toUpper(), {{u"M3", 0}, {u"KG", 1}, {u"TON", 2}, {u"UND", 3},
                                                                            {u"LITROS", 4}, {u"MMBTU", 5}},
                                                     0)),
                                  q["tpmed"], Quantidade(q["qcarga"])};

    for (const Linha& n : Le(conexao, QStringLiteral("select * from notareferencia where %1 and substring(chave,21,2)='55'")
                                          .arg(filhos))) {
        cte::NotaReferenciada nota;
        nota.chave = n["chave"];
        nota.PIN = n["pin"];
        nota.dPrev = Data(n["dPrev"]);
        nota.unidades = Unidades(conexao, n["id_referencia"], QStringLiteral("CTe"), false);
        d.notas << nota;
    }
    d.CRT = emitente.crt;
    d.qrCodCTe = cte::TextoQrCodeCte(opcoes.urlQrCode, cte::ChaveDocumento(d), i.tpAmb);
    return d;
}

std::optional<mdfe::Documento> MontaModeloMdfe(Conexao& conexao, qint64 idMdfe, const EmitenteTransporte& emitente,
                                               const OpcoesMdfe& opcoes, FalhaMontagem* falha) {
    FalhaMontagem local;
    FalhaMontagem& f = falha ? *falha : local;
    f = {};
    const auto registro = Primeira(conexao, QStringLiteral("select * from danfemdfe where id_mdfe=%1").arg(Q(idMdfe)));
    if (!registro) return std::nullopt;
    const Linha& r = *registro;
    if (!CidadeDoEmitenteValida(emitente, f)) return std::nullopt;
    const QString filhos = QStringLiteral("id_tabela=%1 and tipo='MDFe'").arg(Q(idMdfe));

    mdfe::Documento d;
    mdfe::Identificacao& i = d.ide;
    i.cUF = Inteiro(CodigoEstadoIbge(emitente.ufWebService));
    i.tpAmb = opcoes.ambiente;
    i.tpEmit = Indice<int>(r["emitprestaservicotransp"], {{u"Transportadora", 1}, {u"Transporta Carga Própria", 2}}, 1);
    i.serie = int(Inteiro(r["serie"]));
    i.nMDF = Inteiro(r["nf"]);
    if (opcoes.previa && r.aparado("nf").isEmpty()) i.nMDF = 1;
    i.cMDF = int(i.nMDF % 100000000);
    i.modal = Indice<int>(r["modalidade"], {{u"Rodoviário", 1}, {u"Aéreo", 2}, {u"Aquaviário", 3}, {u"Ferroviário", 4}}, 1);
    i.dhEmi = DataHora(r["emissao"]);
    if (opcoes.previa && !i.dhEmi.isValid()) i.dhEmi = QDateTime::currentDateTime();
    if (!r.aparado("inicioviagem").isEmpty()) i.dhIniViagem = DataHora(r["inicioviagem"]);
    i.tpEmis = opcoes.formaEmissao + 1;
    i.verProc = opcoes.verProc;
    i.UFIni = r["uf"];
    i.UFFim = r["ufdescarregamento"];
    for (const Linha& p : Le(conexao, QStringLiteral("select uf from UfPercurso where %1").arg(filhos))) i.percurso << p["uf"];
    for (const Linha& l : Le(conexao, QStringLiteral("select * from localcargadescarga where %1 and cargadescarga='C'").arg(filhos)))
        i.carregamento << mdfe::Municipio{CodigoMunicipioPorNome(conexao, l["cidade"]), l["cidade"]};

    d.emitente = EmitenteDoModelo(emitente);

    mdfe::Rodoviario& rodo = d.rodo;
    rodo.RNTRC = r["rntrc"];
    rodo.CIOT = r["ciot"];
    const auto veiculo = [&](const QString& id) -> std::optional<transporte::Veiculo> {
        const auto v = Primeira(conexao, QStringLiteral("select * from VeiculoFiscal where id_veiculo=%1").arg(Q(id)));
        if (!v) return std::nullopt;
        transporte::Veiculo ve = VeiculoDoCadastro(*v);
        ve.tpRod = Texto2(Indice<int>((*v)["tiporodado"], {{u"Truck", 1}, {u"Toco", 2}, {u"Cavalo mecânico", 3}, {u"VAN", 4},
                                                           {u"Utilitário", 5}},
                                      6));
        ve.tpCar = Texto2(Indice<int>((*v)["tipocarroceria"], {{u"Aberta", 1}, {u"Fechada/Baú", 2}, {u"Granerela", 3},
                                                               {u"Porta-Contêiner", 4}, {u"Sider", 5}},
                                      0));
        ve.UF = (*v)["uf"];
        return ve;
    };
    if (const auto tracao = veiculo(r["id_veiculo"])) {
        mdfe::VeiculoTracao t;
        t.veiculo = *tracao;
        for (const Linha& c : Le(conexao, QStringLiteral("select * from Condutores where %1").arg(filhos)))
            t.condutores << transporte::Condutor{c["nome"], SoNumeros(c["cpf"])};
        rodo.tracao = t;
    }
    for (const Linha& rel : Le(conexao, QStringLiteral("select * from relacaoreboque where %1").arg(filhos)))
        if (const auto reboque = veiculo(rel["id_veiculo"])) rodo.reboques << *reboque;
    rodo.valePed = ValesPedagio(conexao, filhos);

    for (const Linha& l : Le(conexao, QStringLiteral("select * from localcargadescarga where %1 and cargadescarga='D'").arg(filhos))) {
        mdfe::Descarga desc;
        desc.municipio = {CodigoMunicipioPorNome(conexao, l["cidade"]), l["cidade"]};
        for (const Linha& n : Le(conexao, QStringLiteral("select * from notareferencia where id_tabela=%1 and tipo='MDFe'")
                                              .arg(Q(l["recno"])))) {
            const QString chave = n["chave"].trimmed();
            const QString modelo = chave.mid(20, 2);
            if (modelo != u"57" && modelo != u"55") continue;
            mdfe::DocumentoDescarga doc{chave, Unidades(conexao, n["id_referencia"], QString(), true)};
            if (modelo == u"57") {
                desc.ctes << doc;
                ++d.tot.qCTe;
            } else {
                desc.nfes << doc;
                ++d.tot.qNFe;
            }
        }
        d.descargas << desc;
    }

    const Dinheiro vCarga = Valor(r["valortotalcarga"]);
    if (vCarga > Dinheiro()) d.tot.vCarga = vCarga;
    d.tot.cUnid = Texto2(Indice<int>(r["undmedidapeso"], {{u"KG", 1}, {u"TON", 2}, {u"M3", 0}, {u"LT", 4}}, 3));
    const Decimal10 peso = Quantidade(r["pesototalcarga"]);
    if (peso > Decimal10()) d.tot.qCarga = peso;

    d.lacres = Lacres(conexao, QStringLiteral("id_undtransporte=%1 and tipo='MDFe' and destinolacre='Cabeçalho' "
                                              "order by recno desc")
                                   .arg(Q(idMdfe)));
    d.infCpl = r["observacao"];
    d.infAdFisco = r["observacaofisco"];
    d.autXML = LeitoresXml(conexao, r["empresa"], idMdfe, QStringLiteral("MDFe"));
    return d;
}

}  // namespace fiscal
