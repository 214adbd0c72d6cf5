#pragma once

// Registers this subsystem's pages with the page registry (core/ui/page_registry.h).
void registerEnquiriesPages();
