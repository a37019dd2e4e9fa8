#pragma once
// Registers the contact lists and the phone book with the form registry.
void RegistraTelasContatos();
