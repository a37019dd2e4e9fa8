#pragma once
// Registration of the table declarations.  Each schema file offers one
// function that registers its declarations in the catalogue (Declaracao.h);
// RegistraEsquemas calls them all and is run by RegistroTabelas.  A new schema
// file adds its function here and a call in Esquemas.cpp.

// The per-machine tables, the per-machine configuration and version tables.
void RegistraEsquemaMaquina();
// Users, rights, companies, system tables; shared and module configuration tables.
void RegistraEsquemaUsuarios();
void RegistraEsquemaConfiguracao();
void RegistraEsquemaModulos();
// Movement documents, products, grids, finance, customers and suppliers.
void RegistraEsquemaMovimento(); void RegistraEsquemaProdutos(); void RegistraEsquemaGrades(); void RegistraEsquemaFinanceiro(); void RegistraEsquemaClientes();

// Fiscal documents and tax tables, transport documents, tax-file registers,
// and the scratch tables of sales, payment, stock work, reports and listings.
void RegistraEsquemaFiscal(); void RegistraEsquemaTransporte(); void RegistraEsquemaSped(); void RegistraEsquemaTemporarias();

// The organizer, help desk and chat; projects, collection contacts and the
// visit agenda; production; addresses and reference lists; relationship
// marketing.
void RegistraEsquemaOrganizador(); void RegistraEsquemaProjetos(); void RegistraEsquemaProducao();
void RegistraEsquemaEnderecos(); void RegistraEsquemaMarketing();

// The replication journal and peer (local tables).
void RegistraEsquemaReplicacao();

// Runs every registration function.
void RegistraEsquemas();
