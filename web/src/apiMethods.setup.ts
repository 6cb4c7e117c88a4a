// Hands the api's table of methods to the checks' stand-ins, which hold each
// answer a check feeds a method to the contract of the command it calls.
import { API_METHODS } from "./api/apiMethods";
import { useApiMethods } from "./testing/contracts";

useApiMethods(API_METHODS as unknown as Record<string, readonly [string, ...unknown[]]>);
