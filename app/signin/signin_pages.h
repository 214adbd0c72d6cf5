#pragma once

// Registers the sign-in pages with the page registry (core/ui/page_registry.h).
void registerSigninPages();
