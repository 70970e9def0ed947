// Declaring COM interfaces and their methods. Interfaces are abstract classes
// whose virtual functions are in the platform's order; the method calling
// convention is the platform's default one on ARM and on the host.
#pragma once

#include <guiddef.h>

#define STDMETHODCALLTYPE
#define STDAPICALLTYPE
#define STDMETHOD(method) virtual HRESULT STDMETHODCALLTYPE method
#define STDMETHOD_(type, method) virtual type STDMETHODCALLTYPE method
#define STDMETHODIMP HRESULT STDMETHODCALLTYPE
#define STDMETHODIMP_(type) type STDMETHODCALLTYPE
#define PURE = 0
#define THIS_
#define THIS void
#define STDAPI EXTERN_C WINBASEAPI HRESULT STDAPICALLTYPE
#define STDAPI_(type) EXTERN_C WINBASEAPI type STDAPICALLTYPE

#ifndef interface
#define interface struct
#endif
#define DECLARE_INTERFACE(iface) interface iface
#define DECLARE_INTERFACE_(iface, base) interface iface : public base
