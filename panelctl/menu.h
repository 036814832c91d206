#pragma once

void dispMenu();
